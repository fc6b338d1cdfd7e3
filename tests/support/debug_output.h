#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vorlek::test {

// Collects what the code under test writes to the debug output while it lives, instead of
// printing it. One at a time.
class DebugOutput {
public:
    DebugOutput() : _previous(qInstallMessageHandler(&DebugOutput::collect)) { current() = this; }
    ~DebugOutput()
    {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    DebugOutput(const DebugOutput &) = delete;
    DebugOutput &operator=(const DebugOutput &) = delete;

    const QStringList &lines() const { return _lines; }
    bool contains(const QString &text) const
    {
        for (const QString &line : _lines) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }

private:
    static DebugOutput *&current()
    {
        static DebugOutput *instance = nullptr;
        return instance;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (current() != nullptr) {
            current()->_lines.append(message);
        }
    }

    QtMessageHandler _previous;
    QStringList _lines;
};

}  // namespace vorlek::test
