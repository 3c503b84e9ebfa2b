/*
 * Supplies the emoji and symbol names an icon can be chosen from, and searches both by text. The
 * emoji come from walking fixed code point ranges and keeping those whose properties fit, while
 * the curated emoji and the symbols are written out by hand. Each list is built on first use and
 * then kept for the life of the process, so the references handed out stay valid and the functions
 * can be called in any order. The searches run over these kept lists and return new ones.
 */
#include "ZorvelWorkspace/IconPicker/IconCatalogue.h"

#include "ZorvelWorkspace/Plugins/Icon/EmojiProperties.h"

#include <QHash>

namespace Zorvel::IconCatalogue {

namespace {

// Both ends belong to the range, so a single code point is written with the same value twice, as
// for 0x1F004.
struct ScalarRange {
    char32_t first;
    char32_t last;
};

// Walked in this order, each in ascending order.
constexpr ScalarRange emojiRanges[] = {
    {0x203C, 0x3299}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F170, 0x1F251}, {0x1F300, 0x1F9FF}, {0x1FA00, 0x1FAFF},
};

// The keys of names are exactly the strings in all; the values are lower-cased names.
struct EmojiTable {
    QStringList all;
    QHash<QString, QString> names;
};

const EmojiTable &emojiTable()
{
    // Built once; a function-local static is safe when two threads come first at once.
    static const EmojiTable table = [] {
        EmojiTable built;
        for (const ScalarRange &range : emojiRanges) {
            for (char32_t scalar = range.first; scalar <= range.last; ++scalar) {
                // A code point must pass all three tests: it is an emoji, it is shown as one
                // without a variation selector, and it is not a modifier, which is meant to alter
                // the emoji before it and not to stand alone.
                if (!EmojiProperties::isEmoji(scalar) || !EmojiProperties::hasEmojiPresentation(scalar)
                    || EmojiProperties::isEmojiModifier(scalar))
                    continue;
                // The length is passed because a lone scalar has no terminator. One above 0xFFFF
                // becomes two QChars, so U+1F004 gives a string of size 2; entries must not be
                // taken apart by QChar.
                const QString emoji = QString::fromUcs4(&scalar, 1);
                built.all.append(emoji);
                built.names.insert(emoji, EmojiProperties::name(scalar).toLower());
            }
        }
        return built;
    }();
    return table;
}

} // namespace

const QStringList &curatedEmoji()
{
    // The order here is the order in which orderedEmoji() begins. The heart is two code points,
    // U+2764 and the selector U+FE0F, so it equals no entry of allEmoji(), where each entry is a
    // single code point.
    static const QStringList curated = {
        QStringLiteral("\u2B50"),     QStringLiteral("\U0001F525"), QStringLiteral("\U0001F4A1"),
        QStringLiteral("\U0001F680"), QStringLiteral("\u2764\uFE0F"), QStringLiteral("\U0001F4CC"),
        QStringLiteral("\u2705"),     QStringLiteral("\U0001F4C1"), QStringLiteral("\U0001F4DD"),
        QStringLiteral("\U0001F3AF"), QStringLiteral("\U0001F3A8"), QStringLiteral("\U0001F30D"),
        QStringLiteral("\U0001F48E"), QStringLiteral("\U0001F3C6"),
    };
    return curated;
}

const QSet<QString> &curatedEmojiSet()
{
    // Taking begin and end from two calls works only because curatedEmoji() returns a reference to
    // one static list; returned by value, the iterators would belong to different lists.
    static const QSet<QString> set(curatedEmoji().cbegin(), curatedEmoji().cend());
    return set;
}

const QStringList &allEmoji()
{
    return emojiTable().all;
}

const QStringList &orderedEmoji()
{
    // Curated emoji first, then the others in code point order. The initialiser calls the other
    // cached lists, so none of those may call orderedEmoji() in turn: re-entering a static's
    // initialisation is undefined behaviour.
    static const QStringList ordered = [] {
        QStringList list = curatedEmoji();
        for (const QString &emoji : allEmoji()) {
            // Skips what the curated part already holds, such as U+2B50, so that it is not listed
            // twice.
            if (!curatedEmojiSet().contains(emoji))
                list.append(emoji);
        }
        return list;
    }();
    return ordered;
}

QString emojiName(const QString &emoji)
{
    // A string that is not a key comes back unchanged, so the result is never empty for a
    // non-empty argument without an entry. The curated heart with its selector is such a case.
    return emojiTable().names.value(emoji, emoji);
}

const QStringList &allSymbols()
{
    static constexpr const char *names[] = {
        "star.fill", "heart.fill", "bookmark.fill", "flag.fill", "bolt.fill", "bell.fill", "tag.fill", "pin.fill",
        "asterisk", "sparkle", "eye.fill", "hand.thumbsup.fill", "rosette", "seal.fill", "crown.fill", "wand.and.stars",
        "doc.fill", "doc.text.fill", "doc.on.doc.fill", "doc.badge.plus", "folder.fill", "folder.badge.gear",
        "archivebox.fill", "tray.fill", "tray.full.fill", "tray.2.fill", "clipboard.fill", "list.clipboard.fill",
        "note.text", "newspaper.fill", "book.fill", "book.closed.fill", "text.book.closed.fill", "books.vertical.fill",
        "menucard.fill", "scroll.fill", "envelope.fill", "envelope.badge.fill", "paperplane.fill", "text.bubble.fill",
        "bubble.left.fill", "bubble.left.and.bubble.right.fill", "phone.fill", "video.fill", "megaphone.fill",
        "mail.stack.fill", "ellipsis.message.fill", "quote.bubble.fill", "lightbulb.fill", "calendar", "clock.fill",
        "alarm.fill", "timer", "hourglass", "checkmark.circle.fill", "target", "scope", "chart.bar.fill",
        "chart.pie.fill", "chart.line.uptrend.xyaxis", "square.grid.2x2.fill", "circle.grid.3x3.fill",
        "square.3.layers.3d", "cube.fill", "checklist", "list.bullet.rectangle.fill", "pencil.and.ruler.fill",
        "ruler.fill", "person.fill", "person.2.fill", "person.3.fill", "person.crop.circle.fill", "figure.stand",
        "figure.walk", "figure.run", "figure.wave", "hand.raised.fill", "brain.head.profile.fill", "face.smiling.fill",
        "eyes", "leaf.fill", "tree.fill", "mountain.2.fill", "globe.americas.fill", "sun.max.fill", "moon.fill",
        "moon.stars.fill", "cloud.fill", "cloud.rain.fill", "cloud.bolt.fill", "snowflake", "wind", "drop.fill",
        "flame.fill", "sparkles", "rainbow", "fish.fill", "bird.fill", "tortoise.fill", "hare.fill", "pawprint.fill",
        "ant.fill", "ladybug.fill", "leaf.arrow.circlepath", "key.fill", "lock.fill", "lock.open.fill", "gift.fill",
        "bag.fill", "cart.fill", "basket.fill", "creditcard.fill", "fork.knife", "cup.and.saucer.fill",
        "takeoutbag.and.cup.and.straw.fill", "birthday.cake.fill", "camera.fill", "binoculars.fill", "eyeglasses",
        "flashlight.on.fill", "wrench.fill", "hammer.fill", "screwdriver.fill", "scissors", "paintbrush.fill",
        "paintpalette.fill", "pencil.tip", "eraser.fill", "umbrella.fill", "tent.fill", "backpack.fill", "suitcase.fill",
        "circle.fill", "square.fill", "triangle.fill", "diamond.fill", "pentagon.fill", "hexagon.fill", "octagon.fill",
        "shield.fill", "heart.circle.fill", "star.circle.fill", "flag.circle.fill", "bolt.circle.fill", "cross.fill",
        "xmark.seal.fill", "exclamationmark.triangle.fill", "questionmark.circle.fill", "desktopcomputer",
        "laptopcomputer", "iphone", "ipad", "keyboard.fill", "display", "printer.fill", "server.rack", "cpu.fill",
        "memorychip.fill", "externaldrive.fill", "opticaldisc", "wifi", "antenna.radiowaves.left.and.right", "network",
        "link", "chevron.left.forwardslash.chevron.right", "terminal.fill", "qrcode", "barcode", "music.note",
        "music.note.list", "guitars.fill", "pianokeys", "mic.fill", "headphones", "speaker.wave.2.fill",
        "hifispeaker.fill", "tv.fill", "play.fill", "film.fill", "theatermasks.fill", "gamecontroller.fill",
        "puzzlepiece.fill", "dice.fill", "trophy.fill", "medal.fill", "soccerball", "basketball.fill",
        "american.football.fill", "baseball.fill", "tennisball.fill", "dumbbell.fill", "sportscourt.fill", "airplane",
        "car.fill", "bus.fill", "tram.fill", "ferry.fill", "bicycle", "fuelpump.fill", "ev.charger.fill", "map.fill",
        "mappin.and.ellipse", "location.fill", "safari.fill", "globe.europe.africa.fill", "globe.asia.australia.fill",
        "compass.drawing", "signpost.right.fill", "graduationcap.fill", "pencil.and.outline", "studentdesk",
        "globe.desk.fill", "atom", "testtube.2", "flask.fill", "cross.vial.fill", "stethoscope", "pill.fill",
        "syringe.fill", "bandage.fill", "house.fill", "building.fill", "building.2.fill", "building.columns.fill",
        "storefront.fill", "bed.double.fill", "sofa.fill", "lamp.desk.fill", "lightswitch.on.fill", "fan.fill",
        "washer.fill", "refrigerator.fill",
    };
    // The lambda can read names without capturing it because the array is static. The names are
    // plain ASCII, which is what makes the Latin-1 conversion exact.
    static const QStringList symbols = [] {
        QStringList list;
        for (const char *name : names)
            list.append(QLatin1String(name));
        return list;
    }();
    return symbols;
}

// Matches the text anywhere in an emoji's name and keeps the order of allEmoji(), not the
// curated-first one. An empty search text is contained in every name and so returns the whole
// list. The text is not trimmed: a trailing space has to match too.
QStringList filteredEmoji(const QString &searchText)
{
    const QString query = searchText.toLower();
    QStringList found;
    for (const QString &emoji : allEmoji()) {
        if (emojiName(emoji).contains(query, Qt::CaseInsensitive))
            found.append(emoji);
    }
    return found;
}

// Matches against the raw symbol name, dots included: "STAR" becomes "star" and finds star.fill,
// wand.and.stars, moon.stars.fill and star.circle.fill, in list order, while "star fill" finds
// nothing. An empty text returns all symbols.
QStringList filteredSymbols(const QString &searchText)
{
    const QString query = searchText.toLower();
    QStringList found;
    for (const QString &symbol : allSymbols()) {
        if (symbol.contains(query, Qt::CaseInsensitive))
            found.append(symbol);
    }
    return found;
}

} // namespace Zorvel::IconCatalogue
