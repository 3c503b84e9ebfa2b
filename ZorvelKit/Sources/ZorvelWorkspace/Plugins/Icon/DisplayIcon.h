#pragma once

#include <QIcon>
#include <QString>

namespace Zorvel {

// What a row label or a root section header draws as its icon: an emoji, a
// symbol by its name (drawn through the symbol table), or an image such as a
// file-type icon.
class DisplayIcon {
public:
    enum class Kind { emoji, sfSymbol, image };

    static DisplayIcon emoji(QString text) { return DisplayIcon(Kind::emoji, std::move(text), {}); }
    static DisplayIcon sfSymbol(QString name) { return DisplayIcon(Kind::sfSymbol, std::move(name), {}); }
    static DisplayIcon image(QIcon icon) { return DisplayIcon(Kind::image, {}, std::move(icon)); }

    // Tells a stored icon string apart: an emoji when any of its scalars has
    // the Unicode emoji property at U+0240 or above (so digits, "#" and "*"
    // never count), else a symbol name. The text is kept unchanged.
    static DisplayIcon from(const QString &text);

    Kind kind() const { return m_kind; }
    // The emoji or the symbol name; empty for an image.
    const QString &text() const { return m_text; }
    const QIcon &icon() const { return m_icon; }

    // Images are equal when they are the same icon.
    friend bool operator==(const DisplayIcon &a, const DisplayIcon &b)
    {
        if (a.m_kind != b.m_kind)
            return false;
        return a.m_kind == Kind::image ? a.m_icon.cacheKey() == b.m_icon.cacheKey() : a.m_text == b.m_text;
    }

private:
    DisplayIcon(Kind kind, QString text, QIcon icon) : m_kind(kind), m_text(std::move(text)), m_icon(std::move(icon)) {}

    Kind m_kind;
    QString m_text;
    QIcon m_icon;
};

} // namespace Zorvel
