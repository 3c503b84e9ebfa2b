#pragma once

#include <QString>

namespace Tessaryn {

// The text of one open document, as last loaded, reloaded or saved.
struct MarkdownDocument {
    QString text;

    friend bool operator==(const MarkdownDocument &, const MarkdownDocument &) = default;
};

} // namespace Tessaryn
