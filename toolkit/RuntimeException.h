// RuntimeException: the exception type of the whole program.
//
// It carries an error number, a message and the call stack captured where it was constructed
// (one demangled text line per frame, innermost first). Quillbox's own failures raise it or a
// subclass; the application object and the thread boundary catch it.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

namespace toolkit {

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(const QString &message = {}, int errorNumber = 0);
    ~RuntimeException() override;

    int errorNumber() const { return m_errorNumber; }
    void setErrorNumber(int n) { m_errorNumber = n; }
    QString message() const { return m_message; }
    void setMessage(const QString &m);
    // The call stack as text lines, innermost frame first.
    QStringList stack() const { return m_stack; }
    void setStack(const QStringList &stack) { m_stack = stack; }
    // The class name that log entries and boxes show ("RuntimeException", "NilObjectException" ...).
    virtual QString className() const { return QStringLiteral("RuntimeException"); }

    const char *what() const noexcept override { return m_what.c_str(); }

    // Captures the current call stack, skipping `skip` innermost frames.
    static QStringList captureStack(int skip = 0);

private:
    int m_errorNumber = 0;
    QString m_message;
    QStringList m_stack;
    std::string m_what;
};

// Raised where the program reaches through an object that is not there.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("NilObjectException"); }
};

// Raised by Dictionary::value for a key that is not there.
class KeyNotFoundException : public RuntimeException {
public:
    explicit KeyNotFoundException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("KeyNotFoundException"); }
};

// Raised for an argument outside what an operation takes.
class OutOfBoundsException : public RuntimeException {
public:
    explicit OutOfBoundsException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("OutOfBoundsException"); }
};

// Raised when a file or stream operation fails.
class IOException : public RuntimeException {
public:
    explicit IOException(const QString &message = {}, int errorNumber = 0)
        : RuntimeException(message, errorNumber) {}
    QString className() const override { return QStringLiteral("IOException"); }
};

} // namespace toolkit
