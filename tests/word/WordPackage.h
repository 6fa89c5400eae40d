#pragma once
// A .docx written by the test itself from its document body: a zip package of the few parts a
// word processor needs, deflated (Qt's zlib stream without its header and trailer).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace wordpackage {

inline uint32_t Crc32(const QByteArray& data)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put16(QByteArray& out, uint32_t v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

inline void Put32(QByteArray& out, uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

} // namespace wordpackage

// Writes `path` as a .docx whose body is `body` (the WordprocessingML inside <w:body>) and whose
// document relationships are `relationships` (<Relationship> elements); false when it cannot.
inline bool WriteWordPackage(const QString& path, const QByteArray& body,
                             const QByteArray& relationships = {})
{
    using namespace wordpackage;
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::vector<std::pair<QByteArray, QByteArray>> parts{
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
             relationships + "</Relationships>"},
        {"word/document.xml",
         head +
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
             "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
             "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" +
             body + "</w:body></w:document>"}};
    QByteArray zip, directory;
    for (const auto& [name, data] : parts) {
        // qCompress: 4 bytes of length, a 2-byte zlib header, the deflate stream, 4 bytes of Adler-32.
        const QByteArray packed = qCompress(data, 9);
        const QByteArray deflated = packed.mid(6, packed.size() - 10);
        const uint32_t crc = Crc32(data), offset = uint32_t(zip.size());
        QByteArray common;
        Put16(common, 20);
        Put16(common, 0);
        Put16(common, 8); // deflated
        Put32(common, 0); // time and date
        Put32(common, crc);
        Put32(common, uint32_t(deflated.size()));
        Put32(common, uint32_t(data.size()));
        Put16(common, uint32_t(name.size()));
        Put16(common, 0);
        Put32(zip, 0x04034b50);
        zip += common + name + deflated;
        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        directory += common;
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += name;
    }
    const uint32_t directoryAt = uint32_t(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, uint32_t(parts.size()));
    Put16(zip, uint32_t(parts.size()));
    Put32(zip, uint32_t(directory.size()));
    Put32(zip, directoryAt);
    Put16(zip, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size() && file.flush();
}
