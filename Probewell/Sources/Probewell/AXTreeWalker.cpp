// AT-SPI's headers come first: they use names that Qt's keywords would shadow.
#include <atspi/atspi.h>

#include "Probewell/AXTreeWalker.h"

#include "Probewell/AXRoles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>
#include <QThread>

#include <vector>

namespace Probewell {

namespace {

// The one thread on which every AT-SPI call runs. The library's bus
// connection is attached to a main context of this thread's own, drained
// after each job, so that no other thread's event loop dispatches its messages.
class AtspiThread {
public:
    // The first caller, on whatever thread, builds the object; C++ makes the initialisation of a
    // local static run once even when several threads arrive together.
    static AtspiThread &instance()
    {
        // Never destroyed: element handles may be released until the process ends.
        static AtspiThread *thread = new AtspiThread;
        return *thread;
    }

    // Can be called from any thread: the job is queued to m_worker and runs on the walker thread
    // in posting order. Callers go on at once, so whatever a job captures must outlive the call,
    // which is why the methods below capture copies.
    void post(std::function<void()> job)
    {
        QMetaObject::invokeMethod(
            m_worker,
            [this, job = std::move(job)] {
                ensureInitialised();
                job();
                // The context stays null when AT-SPI could not be started. FALSE makes each
                // iteration non-blocking, so the loop ends as soon as nothing is ready to
                // dispatch.
                if (m_context) {
                    while (g_main_context_iteration(m_context, FALSE)) {
                    }
                }
            },
            Qt::QueuedConnection);
    }

    // Meaningful only inside a posted job: the flag is a plain bool written on the walker thread,
    // and post() runs ensureInitialised() before the job that reads it.
    bool isAvailable() const { return m_available; }

private:
    AtspiThread()
    {
        // Qt takes the system's thread name from the object name when the thread starts, so the
        // name is set before start().
        m_thread.setObjectName(QStringLiteral("Accessibility walker"));
        // Has no parent, since Qt refuses to move an object that has one to another thread. It
        // does nothing itself and only gives queued calls a thread to run on.
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        m_thread.start();
        // Ends the thread before the application object goes, after the jobs already posted.
        qAddPostRoutine([] {
            AtspiThread &self = instance();
            self.m_thread.quit();
            self.m_thread.wait();
        });
    }

    // Runs at the head of each job, so that atspi_init() is called on the walker thread and not on
    // the thread that built the object.
    void ensureInitialised()
    {
        if (m_initialised)
            return;
        // Set before the attempt, so a failed start is not tried again: m_available then stays
        // false, and walks and look-ups give empty results.
        m_initialised = true;
        const int status = atspi_init();
        // atspi_init() returns 0 on success and 1 when the library was already initialised; both
        // leave it usable.
        m_available = status == 0 || status == 1;
        if (m_available) {
            m_context = g_main_context_new();
            atspi_set_main_context(m_context);
        }
    }

    QThread m_thread;
    QObject *m_worker = nullptr;
    // This and the two flags below are touched only by code running on the walker thread, so they
    // need no lock.
    GMainContext *m_context = nullptr;
    bool m_initialised = false;
    bool m_available = false;
};

// Hands a result to the caller's thread, unless the receiver is gone.
template <typename Result>
void deliver(const QPointer<QObject> &context, std::function<void(const Result &)> done, Result result)
{
    if (!context || !done)
        return;
    // Queued on the receiver, so done runs in the receiver's thread, and Qt discards the call if
    // the receiver is destroyed before it is handled. The lambda owns its copy of the result.
    QMetaObject::invokeMethod(
        context.data(), [done = std::move(done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}

// Drops one GObject reference. Anything put into a GObjectPtr must therefore bring a reference of
// its own; a borrowed pointer needs g_object_ref() first, as applicationOf() does.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, Unref>;

// Takes ownership of a string the library allocated.
std::optional<QString> takeString(gchar *text, GError *error)
{
    std::optional<QString> result;
    // An empty string counts as absent, just like a null one or a failed call. Both text and error
    // are freed on every path, so the caller must not use either again.
    if (!error && text && *text)
        result = QString::fromUtf8(text);
    g_free(text);
    if (error)
        g_error_free(error);
    return result;
}

// Keeps a failed read (nullopt) apart from an element without children (0). A negative count
// becomes 0, because childrenOf() casts the result to size_t, where -1 would turn into an enormous
// reservation.
std::optional<qint32> childCountOf(AtspiAccessible *element)
{
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(element, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    return qMax(count, 0);
}

// The element's children; nothing when any of them cannot be read.
std::optional<std::vector<GObjectPtr<AtspiAccessible>>> childrenOf(AtspiAccessible *element)
{
    const std::optional<qint32> count = childCountOf(element);
    if (!count)
        return std::nullopt;
    std::vector<GObjectPtr<AtspiAccessible>> children;
    children.reserve(size_t(*count));
    // All or nothing: walk() and nodeOf() write a child's position in this vector into node ids,
    // and element() later uses it as the AT-SPI index. Leaving out an unreadable child 1 would
    // make child 2 appear as 1 and its id lead to the wrong element.
    for (qint32 i = 0; i < *count; ++i) {
        GError *error = nullptr;
        AtspiAccessible *child = atspi_accessible_get_child_at_index(element, i, &error);
        if (error || !child) {
            if (error)
                g_error_free(error);
            if (child)
                g_object_unref(child);
            return std::nullopt;
        }
        children.emplace_back(child);
    }
    return children;
}

// Gives nothing for an element without the text interface, for a failed read and for empty text
// alike. The count is read first to bound the request: 10 characters are asked for as 10, a
// million as 4096, and cutNodeValue() then shortens what came back.
std::optional<QString> textValue(AtspiAccessible *element)
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(element));
    if (!text)
        return std::nullopt;
    GError *error = nullptr;
    const gint count = atspi_text_get_character_count(text.get(), &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    // Enough characters for the kept 100 user-perceived ones, without
    // copying a whole document.
    gchar *value = atspi_text_get_text(text.get(), 0, qMin(count, 4096), &error);
    const std::optional<QString> result = takeString(value, error);
    return result ? std::optional<QString>(cutNodeValue(*result)) : std::nullopt;
}

// Screen coordinates, as the highlight overlay expects them. An element without the component
// interface, or a failed read, gives the zero rectangle, which the overlay treats as nothing to
// mark.
QRectF frameOf(AtspiAccessible *element)
{
    GObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(element));
    if (!component)
        return {};
    GError *error = nullptr;
    AtspiRect *extents = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    QRectF frame;
    if (!error && extents)
        frame = QRectF(extents->x, extents->y, extents->width, extents->height);
    if (extents)
        g_free(extents);
    if (error)
        g_error_free(error);
    return frame;
}

// Builds one node and, by recursion, its subtree. Each property is read on its own, so one that
// fails leaves just its own field empty and the node is still made.
AXNode nodeOf(AtspiAccessible *element, const QString &id, qint64 depth, qint64 maxDepth)
{
    GError *error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(element, &error);
    AXRoleName names = error ? AXRoleName{QStringLiteral("AXUnknown"), std::nullopt} : axRoleName(role);
    if (error) {
        g_error_free(error);
        error = nullptr;
    }
    gchar *name = atspi_accessible_get_name(element, &error);
    // takeString() frees the error, and GLib wants a null error pointer going into the next call;
    // the exchange hands the error over and clears the variable in one step.
    const std::optional<QString> title = takeString(name, std::exchange(error, nullptr));
    const std::optional<QString> value = textValue(element);
    gchar *accessibleId = atspi_accessible_get_accessible_id(element, &error);
    const std::optional<QString> identifier = takeString(accessibleId, std::exchange(error, nullptr));
    gchar *description = atspi_accessible_get_description(element, &error);
    const std::optional<QString> axDescription = takeString(description, std::exchange(error, nullptr));
    const QRectF frame = frameOf(element);
    const qint64 childCount = childCountOf(element).value_or(0);

    std::optional<QList<AXNode>> children;
    // Depth counts from 0, so maxDepth 3 reads depths 0, 1 and 2: at depth 2 the test 2 + 1 < 3
    // fails. There the children stay absent while childCount still tells how many exist. If the
    // children were wanted but could not be read, the list is present and empty.
    if (childCount > 0 && depth + 1 < maxDepth) {
        children.emplace();
        if (const auto elements = childrenOf(element)) {
            for (size_t j = 0; j < elements->size(); ++j)
                children->append(nodeOf((*elements)[j].get(), id + QLatin1Char('-') + QString::number(j), depth + 1, maxDepth));
        }
    }
    return AXNode(id, names.role, names.subrole, title, value, identifier, axDescription, frame, childCount,
        std::move(children));
}

// The application element of a process, found among the desktop's applications.
GObjectPtr<AtspiAccessible> applicationOf(qint64 pid)
{
    GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    const auto applications = childrenOf(desktop.get());
    if (!applications)
        return nullptr;
    for (const auto &application : *applications) {
        GError *error = nullptr;
        const guint processId = atspi_accessible_get_process_id(application.get(), &error);
        // An application that does not tell its process id is passed over, so that the search can
        // still reach the one wanted.
        if (error) {
            g_error_free(error);
            continue;
        }
        // The vector holds the applications' references and drops them on return, so the result
        // takes an additional one of its own.
        if (qint64(processId) == pid)
            return GObjectPtr<AtspiAccessible>(ATSPI_ACCESSIBLE(g_object_ref(application.get())));
    }
    return nullptr;
}

// The index of a named action; nothing when the element has no such action.
std::optional<int> actionIndex(AtspiAction *action, const QString &name)
{
    GError *error = nullptr;
    const gint count = atspi_action_get_n_actions(action, &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    // Names are compared exactly and the first match wins. An action whose name is empty or cannot
    // be read comes back from takeString() as absent and matches nothing.
    for (gint i = 0; i < count; ++i) {
        gchar *actionName = atspi_action_get_action_name(action, i, &error);
        if (takeString(actionName, std::exchange(error, nullptr)) == name)
            return i;
    }
    return std::nullopt;
}

} // namespace

// Takes over the caller's reference to the element without adding one.
struct AXElementHandle {
    explicit AXElementHandle(AtspiAccessible *element)
        : object(element)
    {
    }
    ~AXElementHandle()
    {
        // The pointer is copied out because the handle is gone by the time the job runs. The last
        // copy may be dropped on any thread, while the release has to happen on the walker thread
        // like every other AT-SPI call.
        AtspiAccessible *element = object;
        AtspiThread::instance().post([element] { g_object_unref(element); });
    }
    AtspiAccessible *object;
};

// The friend through which this file reaches an AXElement's handle, so that the public header
// needs no AT-SPI types. object() gives null for a default-made AXElement.
struct AXElementAccess {
    static AXElement make(AtspiAccessible *element)
    {
        AXElement wrapped;
        wrapped.m_handle = std::make_shared<AXElementHandle>(element);
        return wrapped;
    }
    static AtspiAccessible *object(const AXElement &element)
    {
        return element.m_handle ? element.m_handle->object : nullptr;
    }
};

namespace {

QDBusMessage a11yBusCall(const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), interface, method);
}

} // namespace

// Blocks the calling thread: there are two calls with a limit of 2 seconds each, so an
// unresponsive bus can hold it for about 4. These go over Qt's session bus connection and not
// through the walker thread.
bool AXTreeWalker::isTrusted()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    constexpr int timeoutMs = 2000;
    const QDBusMessage address = bus.call(a11yBusCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, timeoutMs);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().value(0).toString().isEmpty())
        return false;
    QDBusMessage get = a11yBusCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage enabled = bus.call(get, QDBus::Block, timeoutMs);
    if (enabled.type() != QDBusMessage::ReplyMessage)
        return false;
    // The Get reply wraps the property in a D-Bus variant, which has to be unwrapped before it can
    // be read as a bool. A reply of another shape ends up as false.
    return enabled.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// Blocks for up to 2 seconds and ignores the reply; isTrusted() tells whether the switch took
// effect.
void AXTreeWalker::requestAccess()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage set = a11yBusCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    bus.call(set, QDBus::Block, 2000);
}

void AXTreeWalker::walk(qint32 pid, qint64 maxDepth, QObject *context, std::function<void(const QList<AXNode> &)> done)
{
    const QPointer<QObject> receiver(context);
    AtspiThread::instance().post([pid, maxDepth, receiver, done = std::move(done)] {
        QList<AXNode> nodes;
        // When AT-SPI is unavailable, the process is not found or its children cannot be read, the
        // list stays empty and is still delivered, so the caller gets an answer in each case. The
        // application element itself is not among the nodes.
        if (AtspiThread::instance().isAvailable()) {
            if (GObjectPtr<AtspiAccessible> application = applicationOf(pid)) {
                if (const auto children = childrenOf(application.get())) {
                    for (size_t i = 0; i < children->size(); ++i) {
                        nodes.append(nodeOf((*children)[i].get(), QString::number(pid) + QLatin1Char('-') + QString::number(i), 0,
                            maxDepth));
                    }
                }
            }
        }
        deliver(receiver, done, nodes);
    });
}

void AXTreeWalker::element(const QString &path, QObject *context,
    std::function<void(const std::optional<AXElement> &)> done)
{
    const QPointer<QObject> receiver(context);
    AtspiThread::instance().post([path, receiver, done = std::move(done)] {
        // The path has the form walk() gives to ids: "4321-0-2" becomes 4321, 0, 2, meaning child
        // 2 of child 0 of the application with process id 4321.
        QList<qint64> indexes;
        for (const QString &piece : path.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 number = piece.toLongLong(&ok);
            if (ok)
                indexes.append(number);
        }
        std::optional<AXElement> result;
        if (!indexes.isEmpty() && AtspiThread::instance().isAvailable()) {
            GObjectPtr<AtspiAccessible> current = applicationOf(indexes.first());
            for (qsizetype level = 1; current && level < indexes.size(); ++level) {
                const std::optional<qint32> count = childCountOf(current.get());
                const qint64 index = indexes[level];
                // The tree may have changed since the id was made, so the index is checked against
                // the current count. That also keeps it within the range of gint for the cast
                // below.
                if (!count || index < 0 || index >= *count) {
                    current.reset();
                    break;
                }
                GError *error = nullptr;
                AtspiAccessible *child = atspi_accessible_get_child_at_index(current.get(), gint(index), &error);
                if (error)
                    g_error_free(error);
                // The parent is released only here, after the child has been fetched with a
                // reference of its own; a failed fetch empties current and ends the loop.
                current.reset(error ? nullptr : child);
                if (error && child)
                    g_object_unref(child);
            }
            if (current)
                result = AXElementAccess::make(current.release());
        }
        deliver(receiver, done, result);
    });
}

void AXTreeWalker::actions(const AXElement &element, QObject *context, std::function<void(const QStringList &)> done)
{
    const QPointer<QObject> receiver(context);
    // Capturing the element by value keeps its handle, and so the AT-SPI object, alive until the
    // job has run, even if the caller drops its own copy at once.
    AtspiThread::instance().post([element, receiver, done = std::move(done)] {
        QStringList names;
        if (AtspiAccessible *object = AXElementAccess::object(element)) {
            if (GObjectPtr<AtspiAction> action {atspi_accessible_get_action_iface(object)}) {
                GError *error = nullptr;
                const gint count = atspi_action_get_n_actions(action.get(), &error);
                if (error)
                    g_error_free(std::exchange(error, nullptr));
                for (gint i = 0; i < count; ++i) {
                    gchar *name = atspi_action_get_action_name(action.get(), i, &error);
                    if (error) {
                        g_free(name);
                        g_error_free(error);
                        // A name that fails to read empties the whole list, so the receiver does
                        // not get a partial one.
                        names.clear();
                        break;
                    }
                    names.append(QString::fromUtf8(name ? name : ""));
                    g_free(name);
                }
            }
        }
        deliver(receiver, done, names);
    });
}

void AXTreeWalker::actionDescription(const AXElement &element, const QString &action, QObject *context,
    std::function<void(const std::optional<QString> &)> done)
{
    const QPointer<QObject> receiver(context);
    AtspiThread::instance().post([element, action, receiver, done = std::move(done)] {
        std::optional<QString> description;
        if (AtspiAccessible *object = AXElementAccess::object(element)) {
            if (GObjectPtr<AtspiAction> iface {atspi_accessible_get_action_iface(object)}) {
                // The index is looked up by name for each call, as actions() gives callers names
                // only. An unknown action leaves the description absent, whereas an action without
                // a description gives an empty string.
                if (const std::optional<int> index = actionIndex(iface.get(), action)) {
                    GError *error = nullptr;
                    gchar *text = atspi_action_get_action_description(iface.get(), *index, &error);
                    if (!error)
                        description = QString::fromUtf8(text ? text : "");
                    g_free(text);
                    if (error)
                        g_error_free(error);
                }
            }
        }
        deliver(receiver, done, description);
    });
}

void AXTreeWalker::perform(const QString &action, const AXElement &element, QObject *context,
    std::function<void(bool)> done)
{
    const QPointer<QObject> receiver(context);
    AtspiThread::instance().post([element, action, receiver, done = std::move(done)] {
        bool succeeded = false;
        if (AtspiAccessible *object = AXElementAccess::object(element)) {
            if (GObjectPtr<AtspiAction> iface {atspi_accessible_get_action_iface(object)}) {
                if (const std::optional<int> index = actionIndex(iface.get(), action)) {
                    GError *error = nullptr;
                    // The left side of && is evaluated first, so error is already set when it is
                    // tested. Success needs both a true result and no error.
                    succeeded = atspi_action_do_action(iface.get(), *index, &error) && !error;
                    if (error)
                        g_error_free(error);
                }
            }
        }
        // deliver() deduces its Result type from a callback taking a const reference; a function
        // taking a plain bool does not match that, hence the wrapper.
        deliver(receiver, std::function<void(const bool &)>([done](const bool &ok) { done(ok); }), succeeded);
    });
}

} // namespace Probewell
