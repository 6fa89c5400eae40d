#pragma once
// Files and machines for the PDF library's tests: a scratch folder that goes away with the test,
// machines made by the built tonwick-setup, and PDF documents encrypted with qpdf.
#include <string>
#include <vector>

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

// The names in folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Runs program with the arguments, its output going to log; returns its exit code, or -1.
int RunProgram(const std::vector<std::string>& argv, const std::string& log);

// A fresh folder below /tmp, removed with everything in it when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets a machine up in root with the built tonwick-setup, leaving out the named components, and
// points TONWICK_ROOT there. Adds a test failure, with setup's output, when setup fails.
bool SetUpMachine(const std::string& root, const std::vector<std::string>& without = {});

// Writes pdf encrypted with a user password (qpdf), so that it opens only with the password.
void WriteEncryptedPdf(const std::string& path, const std::string& pdf, const ScratchFolder& scratch);
