// Finding the library embedded in a file without reading the file whole: in a program or module,
// its ELF section alone, found through the section headers; in any other file (a .tlb), a scan of
// the file piece by piece.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/SysUtils.h"
#include "base/Trace.h"
#include "com/TypeLibModel.h"

namespace {

constexpr char kSectionName[] = ".tonwick_typelib";
constexpr size_t kPiece = size_t(1) << 20;

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const AnsiString& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        } else if (fd_ >= 0) {
            size_ = uint64_t(st.st_size);
        }
    }
    ~ReadOnlyFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    uint64_t Size() const { return size_; }

    // Exactly count bytes at offset; false when the file ends before or cannot be read.
    bool ReadAt(uint64_t offset, void* into, size_t count) const
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        char* at = static_cast<char*>(into);
        while (count > 0) {
            ssize_t got = ::pread(fd_, at, count, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            at += got;
            offset += uint64_t(got);
            count -= size_t(got);
        }
        return true;
    }
    bool ReadAt(uint64_t offset, size_t count, std::string& into) const
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        into.resize(count);
        return ReadAt(offset, into.data(), count);
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

enum class ElfLookup { NotElf, NoSection, Found };

// The bytes of the library section of a 64-bit ELF file of this machine's byte order.
ElfLookup ReadElfSection(const ReadOnlyFile& file, std::string& section)
{
    Elf64_Ehdr head;
    if (!file.ReadAt(0, &head, sizeof head) || std::memcmp(head.e_ident, ELFMAG, SELFMAG) != 0)
        return ElfLookup::NotElf;
    if (head.e_ident[EI_CLASS] != ELFCLASS64 || head.e_ident[EI_DATA] != ELFDATA2LSB ||
        head.e_shentsize != sizeof(Elf64_Shdr) || head.e_shoff == 0)
        return ElfLookup::NoSection;
    // Files of many sections keep the count and the names' index in the first header.
    Elf64_Shdr first;
    if (!file.ReadAt(head.e_shoff, &first, sizeof first))
        return ElfLookup::NoSection;
    uint64_t count = head.e_shnum ? head.e_shnum : first.sh_size;
    uint64_t namesIndex = head.e_shstrndx == SHN_XINDEX ? first.sh_link : head.e_shstrndx;
    if (count == 0 || count > (file.Size() - head.e_shoff) / sizeof(Elf64_Shdr) || namesIndex >= count)
        return ElfLookup::NoSection;
    std::vector<Elf64_Shdr> headers(count);
    if (!file.ReadAt(head.e_shoff, headers.data(), count * sizeof(Elf64_Shdr)))
        return ElfLookup::NoSection;
    const Elf64_Shdr& namesHeader = headers[namesIndex];
    std::string names;
    if (namesHeader.sh_type != SHT_STRTAB || !file.ReadAt(namesHeader.sh_offset, namesHeader.sh_size, names))
        return ElfLookup::NoSection;
    for (const Elf64_Shdr& h : headers) {
        if (h.sh_type == SHT_NOBITS || h.sh_name >= names.size() ||
            names.size() - h.sh_name < sizeof kSectionName ||
            std::memcmp(names.data() + h.sh_name, kSectionName, sizeof kSectionName) != 0)
            continue;
        return file.ReadAt(h.sh_offset, h.sh_size, section) ? ElfLookup::Found : ElfLookup::NoSection;
    }
    return ElfLookup::NoSection;
}

// The first valid library in a file of another kind, read piece by piece: only the pieces and
// the candidates' descriptions are held.
bool ScanFile(const ReadOnlyFile& file, TlLibrary& library)
{
    const AnsiString magic = TypeLibMagic();
    std::string window, piece(kPiece, '\0');
    uint64_t windowStart = 0; // the file offset of window[0]
    for (uint64_t offset = 0; offset < file.Size(); offset += kPiece) {
        const size_t count = size_t(std::min<uint64_t>(kPiece, file.Size() - offset));
        if (!file.ReadAt(offset, piece.data(), count))
            return false;
        window.append(piece, 0, count);
        for (size_t at = window.find(magic); at != std::string::npos; at = window.find(magic, at + 1)) {
            const uint64_t head = windowStart + at + magic.size();
            char line[9];
            size_t length = 0;
            std::string description;
            if (file.ReadAt(head, line, sizeof line) && ReadTypeLibBlobCount({line, sizeof line}, length) &&
                file.ReadAt(head + sizeof line, length, description)) {
                try {
                    library = ParseTypeLibDescription(description);
                    return true;
                } catch (const Exception&) {
                }
            }
        }
        // Keep what could be the start of a magic cut by the piece's end.
        const size_t keep = std::min(window.size(), magic.size() - 1);
        windowStart += window.size() - keep;
        window.erase(0, window.size() - keep);
    }
    return false;
}

} // namespace

bool ReadTypeLibFile(const AnsiString& path, TlLibrary& library)
{
    ReadOnlyFile file(path);
    if (!file.IsOpen()) {
        TW_TRACE(com, "type library: cannot read %s", path.c_str());
        return false;
    }
    std::string section;
    switch (ReadElfSection(file, section)) {
    case ElfLookup::Found:
        if (FindTypeLibBlob(section, library))
            return true;
        TW_TRACE(com, "type library: the section %s of %s holds no valid library", kSectionName,
                 path.c_str());
        return false;
    case ElfLookup::NoSection:
        TW_TRACE(com, "type library: %s has no section %s", path.c_str(), kSectionName);
        return false;
    case ElfLookup::NotElf: break;
    }
    if (ScanFile(file, library))
        return true;
    TW_TRACE(com, "type library: none in %s", path.c_str());
    return false;
}
