#pragma once

#include "Markloom/DictionaryDecoder.h"

#include <QString>
#include <QVariantMap>
#include <concepts>
#include <exception>

namespace Markloom {

// A typed page message: a static `type` (the "type" the page posts) and a way to
// build the record from the message's payload. Records either provide their own
// `static T fromPayload(const QVariantMap &)` (which throws to reject a payload) or
// are decodable (`static T decode(const Decoder &)`) and get the default payload
// constructor, which decodes the payload with DictionaryDecoder.
template <typename T>
concept BridgeMessage = requires {
    { T::type } -> std::convertible_to<QString>;
} && (requires(const QVariantMap &payload) {
    { T::fromPayload(payload) } -> std::same_as<T>;
} || requires(const Decoder &decoder) {
    { T::decode(decoder) } -> std::same_as<T>;
});

// Builds the message from a payload; throws when the payload does not fit.
template <BridgeMessage T>
T makeMessage(const QVariantMap &payload)
{
    if constexpr (requires { T::fromPayload(payload); })
        return T::fromPayload(payload);
    else
        return DictionaryDecoder().decode<T>(payload);
}

// Raised by messages that read their payload by hand when a required member is
// missing or of the wrong kind.
class PayloadError : public std::exception {
public:
    enum class Code { MissingField };

    explicit PayloadError(Code code = Code::MissingField) : m_code(code) {}
    Code code() const { return m_code; }
    const char *what() const noexcept override { return "missingField"; }

    friend bool operator==(const PayloadError &a, const PayloadError &b) { return a.m_code == b.m_code; }

private:
    Code m_code;
};

// A rectangle reported by the page.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Rect decode(const Decoder &decoder);
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The page takes calls; its editor is still being built, and calls that need it
// wait for it (a document given now is shown once it is built).
struct EditorListening {
    static constexpr char type[] = "listening";
    static EditorListening decode(const Decoder &) { return {}; }
};

// The page has started.
struct EditorReady {
    static constexpr char type[] = "ready";
    static EditorReady decode(const Decoder &) { return {}; }
};

// The editor inside the page gained keyboard focus.
struct EditorFocus {
    static constexpr char type[] = "focus";
    static EditorFocus decode(const Decoder &) { return {}; }
};

// The editor inside the page lost keyboard focus.
struct EditorBlur {
    static constexpr char type[] = "blur";
    static EditorBlur decode(const Decoder &) { return {}; }
};

// The page reports an error.
struct EditorError {
    static constexpr char type[] = "error";
    QString message;

    static EditorError decode(const Decoder &decoder);
};

// One call of the page's console output ("log", "warn" or "error").
struct ConsoleLog {
    static constexpr char type[] = "console";
    QString level;
    QString message;

    static ConsoleLog decode(const Decoder &decoder);
};

} // namespace Markloom
