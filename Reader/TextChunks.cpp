#include "TextChunks.h"

#include <string_view>

int ReplaceAll(AnsiString& text, const AnsiString& pattern, const AnsiString& replacement, bool all)
{
    if (pattern.empty())
        return 0;
    // Left to right without overlaps, the result built in one pass: each match is skipped whole,
    // exactly as if it had been removed and the replacement inserted and stepped over.
    std::size_t found = text.find(pattern);
    if (found == AnsiString::npos)
        return 0;
    int count = 0;
    if (replacement.size() == pattern.size()) {
        // Same length: nothing moves, so the text is changed where it stands.
        while (found != AnsiString::npos) {
            text.replace(found, pattern.size(), replacement);
            ++count;
            if (!all)
                break;
            found = text.find(pattern, found + pattern.size());
        }
        return count;
    }
    AnsiString result;
    result.reserve(text.size());
    std::size_t from = 0;
    while (found != AnsiString::npos) {
        result.append(text, from, found - from);
        result.append(replacement);
        from = found + pattern.size();
        ++count;
        if (!all)
            break;
        found = text.find(pattern, from);
    }
    result.append(text, from, AnsiString::npos);
    text = std::move(result);
    return count;
}

namespace {

// Where a sentence end first occurs in the growing chunk. The chunk only grows between two
// emptyings, so the first occurrence never moves once found and only new text needs a look.
class FirstOccurrence {
public:
    explicit FirstOccurrence(std::string_view pattern) : pattern_(pattern) {}

    // Position of the first occurrence, counted from 1; 0 when there is none.
    std::size_t In(const AnsiString& chunk)
    {
        if (found_ == AnsiString::npos && chunk.size() >= pattern_.size()) {
            std::size_t from = scanned_ >= pattern_.size() ? scanned_ - pattern_.size() + 1 : 0;
            found_ = chunk.find(pattern_, from);
            scanned_ = chunk.size();
        }
        return found_ == AnsiString::npos ? 0 : found_ + 1;
    }

    void Reset()
    {
        found_ = AnsiString::npos;
        scanned_ = 0;
    }

private:
    std::string_view pattern_;
    std::size_t found_ = AnsiString::npos;
    std::size_t scanned_ = 0;
};

// The lines of a text: a line ends at CR LF, at CR or at LF; a break at the very end adds no
// empty line; a zero character ends the text.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    bool Next(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t brk = text_.find_first_of("\r\n", pos_);
        if (brk == std::string_view::npos)
            brk = text_.size();
        line = text_.substr(pos_, brk - pos_);
        pos_ = brk;
        if (pos_ < text_.size()) {
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                ++pos_;
            ++pos_;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

void SpeakInChunks(AnsiString& buffer, const std::function<void(AnsiString)>& speak)
{
    if (buffer.size() <= SingleChunkLimit) {
        speak(buffer);
        return;
    }
    // The text moves out of the buffer, which from now on collects the chunk being built.
    const AnsiString text = std::move(buffer);
    buffer.clear();

    FirstOccurrence stops[] = {FirstOccurrence(". "), FirstOccurrence("! "), FirstOccurrence("? ")};
    auto speakAndEmpty = [&] {
        speak(buffer);
        buffer.clear();
        for (FirstOccurrence& stop : stops)
            stop.Reset();
    };

    Lines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        buffer.append(line);
        buffer.push_back(' ');
        if (buffer.size() > ChunkLimit)
            speakAndEmpty();
        // An emptied chunk passes none of these: at most one chunk ends per line.
        for (FirstOccurrence& stop : stops) {
            if (stop.In(buffer) > 3)
                speakAndEmpty();
        }
    }
    if (!buffer.empty())
        speak(buffer);
}
