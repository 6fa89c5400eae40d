/*
 * Encrypts by running qpdf on a plain copy in the scratch folder, with user password "benutzer",
 * owner password "besitzer" and 256-bit keys. A failing qpdf fails the test; after success the
 * plain copy is removed.
 */
#include "EncryptedPdf.h"

#include "support/Files.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <filesystem>

void WriteEncryptedPdf(const std::string& path, const std::string& pdf, const ScratchFolder& scratch)
{
    const std::string plain = scratch / "plain-for-qpdf.pdf", log = scratch / "qpdf.log";
    WriteFile(plain, pdf);
    const int rc = RunProgram({"qpdf", "--encrypt", "benutzer", "besitzer", "256", "--", plain, path}, log);
    ASSERT_EQ(rc, 0) << "qpdf (scripts/setup installs it) cannot encrypt: " << ReadFile(log);
    std::filesystem::remove(plain);
}
