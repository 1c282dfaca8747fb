#include "setup/scriptedserialentry.h"

#include "setup/frmmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>

#include <cerrno>
#include <utility>
#include <unistd.h>

namespace corvala::setup {

ScriptedSerialEntry::ScriptedSerialEntry(TFrmMain& target, int inputDescriptor)
    : QObject(&target), dialog(target), input(inputDescriptor)
{
    notifier = new QSocketNotifier(input, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ScriptedSerialEntry::readAvailable);
}

void ScriptedSerialEntry::readAvailable()
{
    char buffer[512];
    ssize_t count;
    do {
        count = ::read(input, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        notifier->setEnabled(false);
        endOfInput();
        return;
    }
    pending.append(buffer, count);
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        typeAndConfirm(line);
    }
}

void ScriptedSerialEntry::endOfInput()
{
    // A last line without its line end is still typed.
    if (!pending.isEmpty())
        typeAndConfirm(std::exchange(pending, {}));
    // Nobody is left to type: the dialog closes as Cancel closes it, unless
    // an installer runs, whose end closes it.
    if (dialog.isVisible() && !dialog.InstallerRunning)
        dialog.btnCancel->click();
}

void ScriptedSerialEntry::typeAndConfirm(const QByteArray& line)
{
    if (!dialog.isVisible())
        return;
    dialog.eSerial->setText(QString::fromUtf8(line).remove(QLatin1Char('\r')));
    dialog.btnOK->click();
}

}  // namespace corvala::setup
