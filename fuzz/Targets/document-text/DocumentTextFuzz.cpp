// The bytes of a document file: whatever is read as text is written back byte for
// byte, and what cannot be is refused rather than changed.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Document/DocumentText.h"

FUZZ_TARGET("document-text")
{
    const std::optional<QString> text = Tessaryn::DocumentText::decode(input);
    if (!text)
        return;
    const std::optional<QByteArray> bytes = Tessaryn::DocumentText::encode(*text);
    FUZZ_CHECK(bytes && *bytes == input);
}
