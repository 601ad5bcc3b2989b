// orva_script_helper: the base class from which a panel component derives.
//
// It holds the connection to the host, turns each incoming message type into a call of
// one virtual handler, and offers the command builders and queries through which a panel
// acts on screens and devices.
//
// Ownership: `host` is the host's object; the component never deletes it. Every command
// text is valid only during the host's notify call that receives it. A query reply is
// the host's: the query copies what it needs and hands the reply back (type 5) exactly
// once before it returns. A parent reply buffer returned from notify(type 3) belongs to
// the host until it hands it back with type 5.
//
// Threads: the host's only. Handlers run inside the host's notify call and may send
// commands and queries (synchronous calls back into the host); they must not delete
// the component.
//
// Text fields: the host protocol has no escape, so a "'" inside any text field of a
// command or query is sent as "`" (a grave accent); nothing else is changed. A text
// such as a revertive's "Cam 1's view" is sent as "Cam 1`s view".
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/event_views.h"
#include "hostlib/orva_string.h"
#include "hostlib/orva_stringlist.h"
#include "interface/orva_interface.h"

class orva_script_helper : public orva_client_callback {
public:
    // Stores `host` (may be null: every command is then dropped, every query yields its
    // empty result and the panel commands report true) and `path` as panelPath (null
    // reads as ""). Sends nothing.
    orva_script_helper(orva_client_callback* host, const char* path);
    orva_script_helper(const orva_script_helper&) = delete;
    orva_script_helper& operator=(const orva_script_helper&) = delete;

    // Sends "AS" when a host is present: the last text the host receives.
    ~orva_script_helper() override;

    // The dispatcher. Types outside 1 to 7 call no handler and return 0. Type 1 and 2
    // with a null data word are ignored (0). Type 3 returns 0 for an empty reply, else a
    // new NUL-terminated buffer from ::operator new that type 5 frees.
    intptr_t notify(intptr_t data, int32_t type) final;

    // Handlers, in the slot order the host relies on. Their names, order and shapes
    // (onMessage7 taking int&, onMessage6 between onTimer and the end) are fixed by the
    // host's interface, which calls them by virtual slot: they are not to be renamed,
    // reordered or given other parameters.
    virtual void onButton(buttonEvent& event) = 0;
    virtual int onRevertive(revertiveEvent& event) = 0;
    virtual orva_string onParentMessage(parentEvent& event) = 0;
    virtual void onMessage7(int& data);
    virtual void onTimer(int32_t timer) = 0;
    virtual void onMessage6(messageEvent& event);

    // Router, information driver and GPI commands. Numbers are written in signed decimal.
    void routerRegister(int device, int first, int last, bool add);  // "RR d f l['ADD']"
    void routerPoll(int device, int first, int last);                // "RP d f l"
    void routerUnregister(int device);                               // "RU d"
    void infoRegister(int device, int first, int last, bool add);    // "IR d f l['ADD']"
    void infoPoll(int device, int first, int last);                  // "IP d f l"
    void infoUnregister(int device);                                 // "IU d"
    // "IW d 'value' i f"; a value over 256 characters also writes a warning to the debug
    // output, and is still sent whole. infoWrite(33, "50%1", 5, true) sends
    // "IW 33 '50%1' 5 1".
    void infoWrite(int device, const orva_string& value, int index, bool flag);
    void gpiRegister(int device, int first, int last, bool add);  // "GR d f l['ADD']"
    void gpiPoll(int device, int first, int last);                // "GP d f l"
    void gpiUnregister(int device);                               // "GU d"
    // Note the order: the state comes before the index here, after it in the text.
    // gpiSet(7, true, 14, true) sends "GS 7 14 1 1".
    void gpiSet(int device, bool state, int index, bool flag);
    void timerStart(int timer, int periodMs);  // "ET n p"; a period of 0 sends "ET n"
    void timerStop(int timer);                 // "ET n"

    // Control and panel commands.
    void controlEnable(const orva_string& panel, const orva_string& control);   // "CE 'p' 'c'"
    void controlDisable(const orva_string& panel, const orva_string& control);  // "CD 'p' 'c'"
    // "TP 'property=value' 'panel' 'control'"
    void textPut(const orva_string& property, const orva_string& value, const orva_string& panel,
                 const orva_string& control);
    // "PI 'panel' 'panelPath/file'" plus " 'extra'" when extra is not empty. True when
    // the host answers non-zero, or when there is no host.
    bool panelInit(const orva_string& panel, const orva_string& file, const orva_string& extra);
    bool panelShow(const orva_string& panel, const orva_string& file, const orva_string& extra);  // "PS ..."
    bool panelRemove(const orva_string& panel);                                                   // "PR 'panel'"

    // Queries. "SD 'name'": stores the numbers that reply tokens 0 and 1 begin with
    // (after any white space) through the pointers that are not null (0 when absent);
    // true when a reply came. The reply "12 34" gives 12 and 34.
    bool getDevice(const orva_string& instance, int* device, int* index);
    // "XI 'panel' 'filter'": the reply split at ",".
    orva_stringlist findControls(const orva_string& panel, const orva_string& filter);
    // "TG 'panel' 'control' 'property'": `value` receives the text after "property=", the
    // whole reply for the property "all", and "" with a debug diagnostic when the reply
    // names another property.
    void textGet(const orva_string& property, const orva_string& panel, const orva_string& control, orva_string& value);

    // Fills the format's placeholders with the nine arguments in one pass (text inside
    // an argument is never filled again) and writes the result to the debug output,
    // without a line feed. debugPrint("%1-%2", "a", "b", "", ...) writes "a-b". The
    // nine separate arguments are the shape components are written against, fixed by
    // the host's interface: not to be folded into a list or a variadic template.
    void debugPrint(const orva_string& format, const orva_string& a1, const orva_string& a2, const orva_string& a3,
                    const orva_string& a4, const orva_string& a5, const orva_string& a6, const orva_string& a7,
                    const orva_string& a8, const orva_string& a9);

    // Applies an alarm action to every "alm_" control of panel "1": "ack" (or "4")
    // acknowledges, another single character sets that code, anything else only sets
    // the "alarm" property.
    void alarmAction(const orva_string& action);

    // The environment variable CC_WORKSTATION as a decimal integer: blanks skipped, an
    // optional sign, digits to the first other character; unset or no digits give 0,
    // and a value beyond the int range saturates. "12abc" gives 12.
    int workstationNumber() const;

protected:
    // The text commands above with their texts as views, for a component that sends a
    // literal or an event's text without building an orva_string. Each sends exactly the
    // text, and gives exactly the result, of the form above of the same name without
    // "View": textPutView("text", "Cam 1's view", "2", "Video_to_Line") sends
    // "TP 'text=Cam 1`s view' '2' 'Video_to_Line'". An empty `extra` sends none.
    void controlEnableView(std::string_view panel, std::string_view control);
    void controlDisableView(std::string_view panel, std::string_view control);
    void textPutView(std::string_view property, std::string_view value, std::string_view panel,
                     std::string_view control);
    bool panelInitView(std::string_view panel, std::string_view file, std::string_view extra);
    bool panelShowView(std::string_view panel, std::string_view file, std::string_view extra);
    bool panelRemoveView(std::string_view panel);
    void infoWriteView(int device, std::string_view value, int index, bool flag);

    orva_client_callback* host;
    orva_string panelPath;
    bool alarmActionsEnabled;
};
