/*
 * Routes every message box through one replaceable answerer held in a function-local static. When
 * no answerer is installed, it writes the text to the log and returns a default answer.
 */
#include "core/MsgBox.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

MsgAnswerer& answerer() {
    static MsgAnswerer a;
    return a;
}

} // namespace

int MsgBox(const QString& text, int flags, const QString& caption) {
    MsgRequest r;
    r.text = text;
    r.flags = flags;
    // Without a caption of its own a box is titled by its kind, as MsgInfo/MsgWarn/MsgError are.
    if (!caption.isEmpty())
        r.caption = caption;
    else if (r.icon() == Msg::IconError)
        r.caption = QObject::tr("错误");
    else if (r.icon() == Msg::IconWarning)
        r.caption = QObject::tr("警告");
    else
        r.caption = QObject::tr("提示");
    if (answerer())
        return answerer()(r);
    qInfo().noquote() << r.caption << ":" << text;
    // Without an answerer a question takes its default answer. MsgAsk's flags 0x24 give IdYes, and
    // adding DefaultButton2 (0x124) gives IdNo; every other button set gives IdOk.
    switch (r.buttons()) {
    case Msg::YesNo:
    case Msg::YesNoCancel:
        return r.defaultIsSecond() ? Msg::IdNo : Msg::IdYes;
    default:
        return Msg::IdOk;
    }
}

MsgAnswerer SetMsgAnswerer(MsgAnswerer a) {
    MsgAnswerer old = answerer();
    // The previous answerer is handed back so a test can restore it afterwards.
    answerer() = std::move(a);
    return old;
}

bool HasMsgAnswerer() { return bool(answerer()); }

void MsgInfo(const QString& text) { MsgBox(text, Msg::Ok | Msg::IconInformation, QObject::tr("提示")); }
void MsgWarn(const QString& text) { MsgBox(text, Msg::Ok | Msg::IconError, QObject::tr("警告")); }
void MsgError(const QString& text) { MsgBox(text, Msg::Ok | Msg::IconError, QObject::tr("错误")); }

bool MsgAsk(const QString& text, const QString& caption) {
    return MsgBox(text, Msg::YesNo | Msg::IconQuestion, caption.isEmpty() ? QObject::tr("提示") : caption) ==
           Msg::IdYes;
}
