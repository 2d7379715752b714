#pragma once
// How an operation that can fail says so, everywhere in the program: it returns a Result, which
// holds either what was asked for or a Failure, and the Failure carries the reason in words for
// the user ("/music/a.cue: no such file"). Nothing else reports failure: no out-parameters, no
// empty strings meaning success, no last-error getters. The one exception that crosses the
// program is DeviceError (CdDevice.h), for the device's commands; it carries a Failure too.

#include <QString>

#include <utility>
#include <variant>

namespace tw {

// Why something did not happen; one line, naming what it was about when that helps.
class Failure {
public:
    explicit Failure(QString why) : m_why(std::move(why)) { }
    const QString& Why() const { return m_why; }
    // The same reason with what it was about in front: "file.txt: " + why.
    Failure About(const QString& what) const { return Failure(what + QStringLiteral(": ") + m_why); }

private:
    QString m_why;
};

template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) { }
    Result(Failure failure) : m_v(std::in_place_index<1>, std::move(failure)) { }

    bool Ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; only when Ok().
    T& operator*() { return std::get<0>(m_v); }
    const T& operator*() const { return std::get<0>(m_v); }
    T* operator->() { return &std::get<0>(m_v); }
    const T* operator->() const { return &std::get<0>(m_v); }
    T Take() { return std::move(std::get<0>(m_v)); }

    // The failure; only when !Ok().
    const Failure& Fault() const { return std::get<1>(m_v); }
    // The reason, empty when Ok().
    QString Why() const { return Ok() ? QString() : Fault().Why(); }

private:
    std::variant<T, Failure> m_v;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) { }

    bool Ok() const { return !m_failed; }
    explicit operator bool() const { return Ok(); }
    const Failure& Fault() const { return m_failure; }
    QString Why() const { return m_failed ? m_failure.Why() : QString(); }

private:
    Failure m_failure{QString()};
    bool m_failed = false;
};

} // namespace tw
