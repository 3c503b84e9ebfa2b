#pragma once

#include <QString>

namespace Tessaryn {

// Why a document operation failed. The codes follow the file errors the document
// model reports; `description` is the readable text shown as a toast's detail.
struct DocumentError {
    enum class Code {
        userCancelled,              // the user cancelled the save question
        fileReadUnsupportedScheme,  // the address names no file
        fileReadCorruptFile,        // the file is not valid UTF-8 text
        fileReadNoSuchFile,
        fileReadNoPermission,
        fileReadTooLarge,           // the editor cannot hold the file, or a block of its text
        fileReadUnknown,
        fileWriteInapplicableStringEncoding, // the text cannot be encoded as UTF-8
        fileWriteOutOfSpace,
        fileWriteNoPermission,
        fileWriteUnknown,
    };

    Code code = Code::fileReadUnknown;
    QString description;

    static DocumentError make(Code code, QString description = {}) { return {code, std::move(description)}; }
    // Maps an errno of a read or write to the matching code.
    static DocumentError fromReadErrno(int errorNumber);
    static DocumentError fromWriteErrno(int errorNumber, const QString &description);

    friend bool operator==(const DocumentError &a, const DocumentError &b) { return a.code == b.code; }
};

} // namespace Tessaryn
