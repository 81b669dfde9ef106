// InstalledService: the slot that keeps the installed implementation of a replaceable service
// (a platform service, the dialogs, a link to a layer above), and InstalledDouble, with which a
// test puts its double in that slot for as long as the guard lives.
//
// A service class declares its own instance() (the installed one, else its default) and
// install() (which returns the previous one) over InstalledService<Service>, so every service
// keeps one slot and the same rules: install(nullptr) restores the default; the previous
// implementation lives on in the caller's hands. Main thread only.
#pragma once

#include <memory>

namespace toolkit {

template <class Service>
class InstalledService {
public:
    // The installed implementation, or null when the default is in use.
    [[nodiscard]] static Service *get() { return slot().get(); }
    // Installs an implementation (null: back to the default); returns the previous one.
    static std::shared_ptr<Service> install(std::shared_ptr<Service> service)
    {
        std::shared_ptr<Service> previous = std::move(slot());
        slot() = std::move(service);
        return previous;
    }

private:
    static std::shared_ptr<Service> &slot()
    {
        static std::shared_ptr<Service> installed;
        return installed;
    }
};

// A fresh Double installed as Service (through Service::install) for the guard's life; the
// implementation installed before comes back when the guard goes. The guard is reached like a
// pointer to the double.
template <class Double, class Service>
class InstalledDouble {
public:
    InstalledDouble()
        : m_double(std::make_shared<Double>())
        , m_previous(Service::install(m_double))
    {
    }
    ~InstalledDouble() { Service::install(m_previous); }
    InstalledDouble(const InstalledDouble &) = delete;
    InstalledDouble &operator=(const InstalledDouble &) = delete;

    Double *operator->() const { return m_double.get(); }
    Double &operator*() const { return *m_double; }

private:
    std::shared_ptr<Double> m_double;
    std::shared_ptr<Service> m_previous;
};

} // namespace toolkit
