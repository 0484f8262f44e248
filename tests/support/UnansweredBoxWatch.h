#pragma once
// Fails the running test when a modal message box waits for a click that
// nobody gives: a box still open after a short grace is recorded as a test
// failure with its title and text, then closed, so that the test goes on and
// fails instead of hanging until ctest's time limit. Boxes a test expects are
// answered by the test's own timers long before the grace ends.

#include <QObject>

namespace testing_support {

class UnansweredBoxWatch : public QObject {
public:
    // Watches every box of the application from now on.
    explicit UnansweredBoxWatch(int graceMs = kDefaultGraceMs);
    ~UnansweredBoxWatch() override;
    UnansweredBoxWatch(const UnansweredBoxWatch&) = delete;
    UnansweredBoxWatch& operator=(const UnansweredBoxWatch&) = delete;

    void setGrace(int graceMs) { graceMs_ = graceMs; }
    int grace() const { return graceMs_; }

    static constexpr int kDefaultGraceMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int graceMs_;
};

// The watch the widget tests' main installs; null in other test programs.
UnansweredBoxWatch* unansweredBoxWatch();

} // namespace testing_support
