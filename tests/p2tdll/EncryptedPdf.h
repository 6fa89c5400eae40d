#pragma once
// PDF documents encrypted with qpdf, for the tests of documents that open only with a password.
#include "support/ScratchFolder.h"

#include <string>

// Writes pdf encrypted with a user password, so that it opens only with the password.
void WriteEncryptedPdf(const std::string& path, const std::string& pdf, const ScratchFolder& scratch);
