#pragma once
// The wait cursor over the whole application while the core is busy, set once however often it
// is asked for and taken back when its owner goes.

namespace tw {

class BusyCursor {
public:
    BusyCursor() = default;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    ~BusyCursor();

    void Set(bool busy);

private:
    bool m_busy = false;
};

} // namespace tw
