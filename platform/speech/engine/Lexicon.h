#pragma once
// The engine's word list: each entry replaces a word (whole word, any case) by the spelling it is
// pronounced as, before the text is synthesised. Stored in <root>/windows/speech/lexicon.txt,
// one entry per line: "<word>\t<pronunciation>" (UTF-8).
#include <string>
#include <vector>

struct LexiconEntry {
    std::string Word;
    std::string Pronunciation;
};

std::string LexiconFile();
std::vector<LexiconEntry> LoadLexicon(const std::string& file);
// Raises Exception naming the file when it cannot be written.
void SaveLexicon(const std::string& file, const std::vector<LexiconEntry>& entries);

// The text with every entry's word replaced by its pronunciation.
std::string ApplyLexicon(const std::string& text, const std::vector<LexiconEntry>& entries);
