#pragma once
// Unit VeskWdwState: a component placed on a form that keeps the form's
// position, size and window state between runs. The base holds the logic
// (defaults, when to restore and save, how the state is applied); the
// registry class stores the five values under HKEY_CURRENT_USER.

#include "platform/registry.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <stdexcept>

class TForm;
class TVeskCustomWdwState;

enum TVeskWdwStateOption : unsigned { woIgnoreState = 1u << 0, woIgnoreSize = 1u << 1 };
using TVeskWdwStateOptions = unsigned;

// Raised when a component is created on something that is not a form, or on
// a form that already has one.
class EVeskWdwStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Relays the form's first showing, its window's end and the posted state
// message to the component.
class TVeskWdwStateHook : public QObject {
    Q_OBJECT
public:
    explicit TVeskWdwStateHook(TVeskCustomWdwState* owner);

    // The posted message (WM_USER) that applies the window state.
    void PostApplyState(int state);

protected:
    void customEvent(QEvent* event) override;

private:
    TVeskCustomWdwState* component;
};

class TVeskCustomWdwState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoSaveRestore MEMBER AutoSaveRestore)
    Q_PROPERTY(bool IgnoreState READ IgnoreState WRITE SetIgnoreState)
    Q_PROPERTY(int MinimizeDelay MEMBER MinimizeDelay)

public:
    // Throws EVeskWdwStateError when `owner` is no form or already has a
    // window-state component.
    explicit TVeskCustomWdwState(QObject* owner);
    ~TVeskCustomWdwState() override;

    bool AutoSaveRestore = false;
    qint32 MinimizeDelay = 100;
    // May change the values read; a value set to 2147483647 takes its
    // default back.
    std::function<void(TVeskCustomWdwState* sender, qint32& left, qint32& top, qint32& width, qint32& height,
                       qint32& state)>
        OnReadWdwState;
    TVeskWdwStateOptions Options = 0;

    bool IgnoreState() const { return Options & woIgnoreState; }
    void SetIgnoreState(bool on);

    // Reads the stored placement and applies it to the form, its size held
    // within the window's limits.
    void Restore();
    // Stores the form's current placement; nothing while the form was never
    // shown (it has no placement of its own yet). Throws corvala::RegistryError.
    void Save();
    // Save for the windows: a placement the registry refuses is told
    // (StoreSetting) and the window goes on as it stands.
    void Store();

    TForm* Form() const { return form; }
    bool Shown() const { return shown; }
    bool Pending() const { return pending; }

protected:
    virtual void ReadWdwState(qint32& left, qint32& top, qint32& width, qint32& height, qint32& state) = 0;
    virtual void DoReadWdwState(qint32& left, qint32& top, qint32& width, qint32& height, qint32& state);
    virtual void SaveWdwState(qint32 left, qint32 top, qint32 width, qint32 height, qint32 state) = 0;

private:
    friend class TVeskWdwStateHook;
    void FirstShowing();
    void WindowDestroying();
    void ApplyState(int state);
    void Minimize();

    QPointer<TForm> form;
    TVeskWdwStateHook* hook = nullptr;
    bool shown = false;
    bool pending = false;
};

class TVeskRegWdwState : public TVeskCustomWdwState {
    Q_OBJECT
public:
    explicit TVeskRegWdwState(QObject* owner);

    corvala::RegRoot RootKey = corvala::HKEY_CURRENT_USER;
    // An empty key path means the default "\Software\Brennholt\<program>\Window\<form>".
    void SetSubKey(const QString& key);
    QString SubKey() const;
    std::function<void(corvala::RegRoot& root, QString& subKey)> OnGetRegData;

    // The root and key every read and write uses.
    void GetRegData(corvala::RegRoot& root, QString& subKey) const;

protected:
    void ReadWdwState(qint32& left, qint32& top, qint32& width, qint32& height, qint32& state) override;
    void SaveWdwState(qint32 left, qint32 top, qint32 width, qint32 height, qint32 state) override;

private:
    QString subKey;
};
