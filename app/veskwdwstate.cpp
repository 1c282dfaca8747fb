#include "app/veskwdwstate.h"

#include "app/formbase.h"
#include "app/qavdata_registry.h"
#include "app/writefailure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <climits>

namespace {

// The posted state message; its value travels in the event.
class ApplyStateEvent : public QEvent {
public:
    static QEvent::Type type()
    {
        static const int id = QEvent::registerEventType();
        return static_cast<QEvent::Type>(id);
    }
    explicit ApplyStateEvent(int windowState) : QEvent(type()), state(windowState) {}
    int state;
};

constexpr qint32 kTakeDefault = INT_MAX;

}  // namespace

// ---------------------------------------------------------------- hook

TVeskWdwStateHook::TVeskWdwStateHook(TVeskCustomWdwState* owner) : QObject(owner), component(owner)
{
    setObjectName(QStringLiteral("TVeskWdwStateHook"));
    TForm* form = owner->Form();
    connect(form, &TForm::firstShowing, this, [this] { component->FirstShowing(); });
    connect(form, &TForm::windowDestroying, this, [this] { component->WindowDestroying(); });
}

void TVeskWdwStateHook::PostApplyState(int state)
{
    QCoreApplication::postEvent(this, new ApplyStateEvent(state));
}

void TVeskWdwStateHook::customEvent(QEvent* event)
{
    if (event->type() == ApplyStateEvent::type())
        component->ApplyState(static_cast<ApplyStateEvent*>(event)->state);
}

// ---------------------------------------------------------------- base

TVeskCustomWdwState::TVeskCustomWdwState(QObject* owner)
{
    auto* ownerForm = qobject_cast<TForm*>(owner);
    if (!ownerForm)
        throw EVeskWdwStateError("Window state components must be placed on a form");
    if (const auto* existing = ownerForm->findChild<TVeskCustomWdwState*>(QString(), Qt::FindDirectChildrenOnly))
        throw EVeskWdwStateError(QStringLiteral("Only one window state component is permitted on a form: %1 is already present on %2")
                                     .arg(existing->objectName(), ownerForm->objectName())
                                     .toStdString());
    setParent(ownerForm);
    form = ownerForm;
    hook = new TVeskWdwStateHook(this);
}

TVeskCustomWdwState::~TVeskCustomWdwState() = default;

void TVeskCustomWdwState::SetIgnoreState(bool on)
{
    Options = on ? (Options | woIgnoreState) : (Options & ~unsigned(woIgnoreState));
}

void TVeskCustomWdwState::DoReadWdwState(qint32& left, qint32& top, qint32& width, qint32& height, qint32& state)
{
    const qint32 defaults[] = {left, top, width, height, state};
    ReadWdwState(left, top, width, height, state);
    if (!OnReadWdwState)
        return;
    OnReadWdwState(this, left, top, width, height, state);
    qint32* values[] = {&left, &top, &width, &height, &state};
    for (int i = 0; i < 5; ++i)
        if (*values[i] == kTakeDefault)
            *values[i] = defaults[i];
}

void TVeskCustomWdwState::Restore()
{
    if (!form || form->Position() != TPosition::poDesigned)
        return;
    pending = false;

    const QSize screen = PrimaryScreenSize();
    const QRect current = form->Bounds();
    const qint32 defaultLeft = std::max(0, (screen.width() - current.width()) / 2);
    const qint32 defaultTop = std::max(0, (screen.height() - current.height()) / 2);
    qint32 v[] = {defaultLeft, defaultTop, current.width(), current.height(), form->WindowState()};
    DoReadWdwState(v[0], v[1], v[2], v[3], v[4]);
    if (Options & woIgnoreSize) {
        v[2] = current.width();
        v[3] = current.height();
    }
    if (Options & woIgnoreState)
        v[4] = wsNormal;
    // A size the window cannot take (stored before a limit held) comes back
    // within its limits, and so is stored within them again.
    const QSize limited = QSize(v[2], v[3])
                              .boundedTo(form->ScreenWindow()->maximumSize())
                              .expandedTo(form->ScreenWindow()->minimumSize());

    const QRect bounds(QPoint(v[0], v[1]), limited);
    if (shown) {
        form->SetNormalBounds(bounds);
        if (!form->ScreenWindow()->isVisible())
            form->ShowForm();
        hook->PostApplyState(v[4]);
    } else {
        form->SetBounds(bounds);
        pending = true;
    }
}

void TVeskCustomWdwState::Save()
{
    // A form never shown has no placement of its own: storing its designed
    // bounds would open it in the screen's corner from the next run on.
    if (!form || !shown)
        return;
    // A size beyond the screen is never stored: the next run would open the
    // window off the screen's edge.
    const QRect normal(form->StoredBounds().topLeft(), form->StoredBounds().size().boundedTo(PrimaryScreenSize()));
    // A main form that is minimised stands for the whole application
    // minimised, which is stored as state 1.
    const qint32 state = form->WindowState();
    SaveWdwState(normal.left(), normal.top(), normal.width(), normal.height(), state);
}

void TVeskCustomWdwState::FirstShowing()
{
    if (shown)
        return;
    shown = true;
    if (AutoSaveRestore || pending)
        Restore();
}

void TVeskCustomWdwState::WindowDestroying()
{
    if (AutoSaveRestore && shown)
        Store();
}

void TVeskCustomWdwState::Store()
{
    StoreSetting([this] { Save(); });
}

void TVeskCustomWdwState::ApplyState(int state)
{
    if (!form)
        return;
    switch (state) {
    case wsNormal:
        // An MDI child shown while another is maximised takes that state
        // from it, as its frame's rules say; a stored normal state does not
        // undo that.
        if (!form->MdiFrame())
            form->SetWindowState(wsNormal);
        break;
    case wsMinimized:
        // The delay lets the window appear first; the UI thread goes on.
        if (MinimizeDelay > 0)
            QTimer::singleShot(MinimizeDelay, this, [this] { Minimize(); });
        else
            Minimize();
        break;
    case wsMaximized:
        form->SetWindowState(wsMaximized);
        break;
    default:
        break;
    }
}

void TVeskCustomWdwState::Minimize()
{
    if (!form)
        return;
    // The main form minimised takes the whole application with it: its MDI
    // children and the windows it owns go with it.
    form->SetWindowState(wsMinimized);
}

// ---------------------------------------------------------------- registry

TVeskRegWdwState::TVeskRegWdwState(QObject* owner) : TVeskCustomWdwState(owner)
{
    RootKey = corvala::HKEY_CURRENT_USER;
    SetSubKey(QString());
}

void TVeskRegWdwState::SetSubKey(const QString& key)
{
    subKey = key;
}

QString TVeskRegWdwState::SubKey() const
{
    if (!subKey.isEmpty())
        return subKey;
    // The form's name may be given after the component is created, so the
    // default is made when it is needed.
    const QString formName = Form() ? Form()->objectName() : QString();
    return QStringLiteral("\\Software\\Brennholt\\%1\\Window\\%2").arg(kRegProgramName, formName);
}

void TVeskRegWdwState::GetRegData(corvala::RegRoot& root, QString& key) const
{
    root = RootKey;
    key = SubKey();
    if (OnGetRegData)
        OnGetRegData(root, key);
}

namespace {
const char* const kValueNames[] = {"Left", "Top", "Width", "Height", "State"};
}

void TVeskRegWdwState::ReadWdwState(qint32& left, qint32& top, qint32& width, qint32& height, qint32& state)
{
    corvala::RegRoot root;
    QString key;
    GetRegData(root, key);
    std::optional<corvala::RegKey> opened;
    try {
        opened = corvala::RegKey::openForWrite(root, key);  // the key exists from the first read on
    } catch (const corvala::RegistryError&) {
        opened = corvala::RegKey::openReadOnly(root, key);
    }
    if (!opened)
        return;
    qint32* targets[] = {&left, &top, &width, &height, &state};
    for (int i = 0; i < 5; ++i) {
        const auto value = opened->value(QString::fromLatin1(kValueNames[i]));
        if (value && value->type == corvala::REG_DWORD)
            *targets[i] = static_cast<qint32>(value->number);
    }
}

void TVeskRegWdwState::SaveWdwState(qint32 left, qint32 top, qint32 width, qint32 height, qint32 state)
{
    corvala::RegRoot root;
    QString key;
    GetRegData(root, key);
    const corvala::RegKey opened = corvala::RegKey::openForWrite(root, key);
    const qint32 values[] = {left, top, width, height, state};
    for (int i = 0; i < 5; ++i)
        opened.setDword(QString::fromLatin1(kValueNames[i]), static_cast<quint32>(values[i]));
}
