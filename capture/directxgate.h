#pragma once
// The gate the camera start passes before it starts capture: the installed
// DirectX version must be 8.1 ("4.8.1") or later. Capture here stands on
// V4L2, which is always present, so the version comes from a provider: by
// default the registry value that DirectX setup writes when an installation
// has one, else a version that passes; tests install older ones.

#include <QString>

#include <array>

class DirectXVersionProvider {
public:
    virtual ~DirectXVersionProvider();
    virtual QString Version() = 0;
};

// The value "Version" under HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\DirectX"
// as text; empty when the key or the value is missing.
QString ReadDirectXVersionFromRegistry();

// The registry value where there is one, else the built-in version.
class InstalledDirectXVersion : public DirectXVersionProvider {
public:
    QString Version() override;
};

// Answers the registry value only (empty when missing).
class RegistryDirectXVersion : public DirectXVersionProvider {
public:
    QString Version() override { return ReadDirectXVersionFromRegistry(); }
};

// Answers a fixed text.
class FixedDirectXVersion : public DirectXVersionProvider {
public:
    explicit FixedDirectXVersion(QString version) : version(std::move(version)) {}
    QString Version() override { return version; }

private:
    QString version;
};

// The version that passes when nothing else is recorded (DirectX 9.0c).
inline const QString BuiltInDirectXVersion = QStringLiteral("4.09.00.0904");

// Installs a provider (not owned); nullptr restores the default.
void SetDirectXVersionProvider(DirectXVersionProvider* provider);

class ScopedDirectXVersion {
public:
    explicit ScopedDirectXVersion(DirectXVersionProvider& provider);
    ~ScopedDirectXVersion();
    ScopedDirectXVersion(const ScopedDirectXVersion&) = delete;
    ScopedDirectXVersion& operator=(const ScopedDirectXVersion&) = delete;

private:
    DirectXVersionProvider* previous;
};

QString GetDirectXVersion();
// The first four dotted fields; missing fields 0, later fields ignored.
std::array<int, 4> SplitVersion(const QString& Text);
// 1 when A is the later version, -1 when B is, 0 when all four fields agree.
int CompareVersions(const QString& A, const QString& B);
bool DirectX81Installed();
