#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

namespace Zorvel {

// The part of a name selected first when renaming: the stem of a file name
// (everything before its last dot, unless that dot is the first character);
// nothing for folders and names without an extension.
struct TextRange {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};
std::optional<TextRange> stemRange(const QString &name, bool isDirectory);

// Announces the rename plugin's edited row (a template cannot be a QObject).
class RenameNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void editingChanged();
};

// The inline rename field: takes the focus when first shown, selects its
// range each time it gets the focus, and tells Return, Escape and the loss of
// focus apart, the last with whether a click on its own row took the focus.
class RenameField : public QLineEdit {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QString &)> textChanged;
        std::function<void()> returnPressed;
        std::function<void()> escapePressed;
        std::function<void(bool clickOnOwnRow)> focusLost;
    };

    RenameField(const QString &text, std::optional<TextRange> selectOnFocus, Handlers handlers, QWidget *parent = nullptr);
    ~RenameField() override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool lastPressWasOnOwnRow() const;

    std::optional<TextRange> m_selectOnFocus;
    Handlers m_handlers;
    bool m_grabbedFocus = false;
    // The last left press anywhere in the application while the field lives.
    QPointer<QObject> m_pressWindow;
    QPointF m_pressGlobal;
    bool m_hasPress = false;
};

} // namespace Zorvel
