/*
 * Holds the text of four labels and has the host paint it, shrunk to the label's width where the
 * control sets a floor size. Text comes in through set, which paints at once, or through
 * setRolling, which stores each change but may put off the painting until a frame has passed. Two
 * timers later turn Label3 back to kDrawPrompt. Timers and put-off painting move on only in wake,
 * so the owner has to call it by the time nextWake gives.
 */
#include "captions.h"

#include "window/layout.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace window {

Captions::Captions(Host &host, runtime::Clock &clock, SmallView &small)
    : m_host(host)
    , m_clock(clock)
    , m_small(small)
    , m_promptTimer(3000ms, runtime::MissedPeriods::Collapse)
    , m_noticeTimer(10000ms, runtime::MissedPeriods::Collapse)
{
    for (const Label label : {Label::Label1, Label::Label2, Label::Label3, Label::Label4}) {
        m_captions[index(label)] = std::string(control(controlName(label)).text);
    }
}

void Captions::set(Label label, std::string text)
{
    // This replaces a roll frame still waiting and counts as a paint, so the next roll tick keeps
    // its distance from it.
    if (label == Label::Label2) {
        m_label2Stale = false;
        m_label2Painted = m_clock.now();
    }
    m_captions[index(label)] = std::move(text);
    show(label);
}

void Captions::show(Label label)
{
    const ControlSpec &spec = control(controlName(label));
    const std::string &whole = m_captions[index(label)];
    if (label == Label::Label2) {
        m_small.showName(whole);
    }
    const int full = m_host.pixelSize(spec.font.points);
    if (spec.fitFloorPoints <= 0) {
        m_host.setCaption(label, {whole, full, whole});
        return;
    }
    // A long name shrinks to fit the label, then loses its middle, so it is never shown cut.
    const FittedText fitted = m_fitted[index(label)].fit(whole, m_host.labelWidth(label), full,
        m_host.pixelSize(spec.fitFloorPoints),
        [this, label](std::string_view text, int size) { return m_host.measureText(label, text, size); });
    m_host.setCaption(label, {fitted.text, fitted.pixelSize, whole});
}

void Captions::setRolling(const std::string &text, bool paint)
{
    std::string &shown = m_captions[index(Label::Label2)];
    if (shown == text) {
        return;
    }
    shown = text;
    // The name the roll stops on still decides the draw; only the painting is left out.
    if (!paint) {
        return;
    }
    const auto now = m_clock.now();
    if (!m_label2Painted || now - *m_label2Painted >= kFramePeriod) {
        flushLabel2();
    } else {
        // wake paints whatever text is current by then: after a paint at 0 ms, ticks at 5 and 10
        // ms share one paint at about 17 ms.
        m_label2Stale = true;
    }
}

void Captions::flushLabel2()
{
    m_label2Stale = false;
    m_label2Painted = m_clock.now();
    show(Label::Label2);
}

void Captions::showListRead(int names)
{
    std::string text(kListRead);
    const std::string_view placeholder = "{count}";
    // kListRead must contain the placeholder: without it find gives npos and replace throws.
    text.replace(text.find(placeholder), placeholder.size(), std::to_string(names));
    set(Label::Label3, std::move(text));
    // Off, then on: switching on a running timer keeps its old deadline, which would cut the new
    // message short.
    m_promptTimer.setEnabled(false, m_clock.now());
    m_promptTimer.setEnabled(true, m_clock.now());
}

void Captions::showNotice(std::string prompt)
{
    m_notice = std::move(prompt);
    set(Label::Label3, m_notice);
    m_noticeTimer.setEnabled(false, m_clock.now());
    m_noticeTimer.setEnabled(true, m_clock.now());
}

void Captions::wake(runtime::SteadyTime now)
{
    if (m_promptTimer.takeDue(now)) {
        // takeDue has already set the next deadline; switching off makes the timer fire once per
        // message.
        m_promptTimer.setEnabled(false, now);
        if (caption(Label::Label3).starts_with(kListReadStart)) {
            set(Label::Label3, std::string(kDrawPrompt));
        }
    }
    if (m_noticeTimer.takeDue(now)) {
        m_noticeTimer.setEnabled(false, now);
        // Text that another writer has put there since then stays.
        if (caption(Label::Label3) == m_notice) {
            set(Label::Label3, std::string(kDrawPrompt));
        }
    }
    if (m_label2Stale && (!m_label2Painted || now - *m_label2Painted >= kFramePeriod)) {
        flushLabel2();
    }
}

std::optional<runtime::SteadyTime> Captions::nextWake() const
{
    std::optional<runtime::SteadyTime> next;
    for (const auto when :
        {m_label2Stale ? std::optional(m_label2Painted ? *m_label2Painted + kFramePeriod : m_clock.now())
                       : std::nullopt,
            m_promptTimer.deadline(), m_noticeTimer.deadline()}) {
        if (when && (!next || *when < *next)) {
            next = when;
        }
    }
    return next;
}

} // namespace window
