/*
 * Counts live recording streams on libpulse's threaded mainloop. Start connects and waits under
 * the loop lock until the context is ready or has failed. When ready, the context subscribes to
 * source and source-output events and counts. Each count chains two list requests: sources to
 * collect monitor indices, then source outputs. The result is stored atomically, and Changed is
 * queued only when it differs.
 */
#include "platform/MicrophoneUse.h"

#include <pulse/pulseaudio.h>
#include <QMetaObject>
#include <QSet>
#include <utility>

// Everything below runs on the mainloop's thread, or under its lock.
struct TMicrophoneUse::TPulse {
  TMicrophoneUse* Owner = nullptr;
  pa_threaded_mainloop* Loop = nullptr;
  pa_context* Context = nullptr;
  bool Refreshing = false;  // a count is under way
  bool Again = false;       // a notice came meanwhile: count once more
  QSet<quint32> Monitors;   // the sources that are monitors of an output
  int Count = 0;

  void Publish(int Recordings)
  {
    // exchange returns the old count, so only a real change queues Changed, which is delivered on
    // the object's own thread rather than the mainloop's.
    if (Owner->FRecordings.exchange(Recordings) != Recordings)
      QMetaObject::invokeMethod(Owner, &TMicrophoneUse::Changed, Qt::QueuedConnection);
  }

  // Counts anew: first the monitor sources, then the recording streams.
  void Refresh()
  {
    // Coalesces notices: a burst during one count causes one further count, not one per notice.
    if (Refreshing) {
      Again = true;
      return;
    }
    Refreshing = true;
    Monitors.clear();
    // A null operation ends the count at once, so later notices can start another.
    if (pa_operation* Op = pa_context_get_source_info_list(Context, &TPulse::OnSource, this))
      pa_operation_unref(Op);
    else
      Refreshing = false;
  }

  static void OnSource(pa_context* C, const pa_source_info* Info, int Eol, void* Data)
  {
    auto* P = static_cast<TPulse*>(Data);
    // Called once per source, then once more with Eol set; only that last call moves on to the
    // outputs.
    if (Eol == 0 && Info) {
      if (Info->monitor_of_sink != PA_INVALID_INDEX)
        P->Monitors.insert(Info->index);
      return;
    }
    P->Count = 0;
    if (pa_operation* Op = pa_context_get_source_output_info_list(C, &TPulse::OnOutput, P))
      pa_operation_unref(Op);
    else
      P->Refreshing = false;
  }

  static void OnOutput(pa_context*, const pa_source_output_info* Info, int Eol, void* Data)
  {
    auto* P = static_cast<TPulse*>(Data);
    if (Eol == 0 && Info) {
      // Example: an uncorked stream on a microphone, an uncorked one on a monitor, and a corked
      // one on the microphone give a count of 1.
      if (!Info->corked && !P->Monitors.contains(Info->source))
        ++P->Count;
      return;
    }
    P->Refreshing = false;
    // A negative Eol marks a failed listing; the last published value then stays.
    if (Eol > 0)
      P->Publish(P->Count);
    if (std::exchange(P->Again, false))
      P->Refresh();
  }

  static void OnEvent(pa_context*, pa_subscription_event_type_t, quint32, void* Data)
  {
    static_cast<TPulse*>(Data)->Refresh();
  }

  static void OnState(pa_context* C, void* Data)
  {
    auto* P = static_cast<TPulse*>(Data);
    switch (pa_context_get_state(C)) {
      case PA_CONTEXT_READY:
        P->Owner->FConnected = true;
        pa_context_set_subscribe_callback(C, &TPulse::OnEvent, P);
        if (pa_operation* Op = pa_context_subscribe(
                C, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SOURCE), nullptr,
                nullptr))
          pa_operation_unref(Op);
        P->Refresh();
        // Wakes Start, which waits on the loop until the context settles.
        pa_threaded_mainloop_signal(P->Loop, 0);
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        P->Owner->FConnected = false;
        // A lost server publishes zero recordings, so InUse turns false.
        P->Publish(0);
        pa_threaded_mainloop_signal(P->Loop, 0);
        break;
      default: break;
    }
  }
};

TMicrophoneUse::TMicrophoneUse(QObject* Parent) : QObject(Parent) {}

TMicrophoneUse::~TMicrophoneUse()
{
  if (!FPulse)
    return;
  pa_threaded_mainloop_lock(FPulse->Loop);
  if (FPulse->Context) {
    // Callbacks are cleared first, so none reaches this object during teardown.
    pa_context_set_state_callback(FPulse->Context, nullptr, nullptr);
    pa_context_set_subscribe_callback(FPulse->Context, nullptr, nullptr);
    pa_context_disconnect(FPulse->Context);
    pa_context_unref(FPulse->Context);
  }
  pa_threaded_mainloop_unlock(FPulse->Loop);
  // Stopping joins the loop thread, so it must come after the unlock.
  pa_threaded_mainloop_stop(FPulse->Loop);
  pa_threaded_mainloop_free(FPulse->Loop);
}

bool TMicrophoneUse::Start()
{
  if (FPulse)
    return FConnected;
  auto P = std::make_unique<TPulse>();
  P->Owner = this;
  P->Loop = pa_threaded_mainloop_new();
  if (!P->Loop)
    return false;
  pa_proplist* Props = pa_proplist_new();
  pa_proplist_sets(Props, PA_PROP_APPLICATION_NAME, "Movanto");
  P->Context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(P->Loop), "Movanto", Props);
  pa_proplist_free(Props);
  if (!P->Context) {
    pa_threaded_mainloop_free(P->Loop);
    return false;
  }
  // Set before connecting, so no state change is missed.
  pa_context_set_state_callback(P->Context, &TPulse::OnState, P.get());
  FPulse = std::move(P);
  pa_threaded_mainloop_lock(FPulse->Loop);
  bool Ok = pa_context_connect(FPulse->Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            pa_threaded_mainloop_start(FPulse->Loop) >= 0;
  // A missing server fails at once; a present one answers within moments.
  while (Ok) {
    const pa_context_state_t State = pa_context_get_state(FPulse->Context);
    if (State == PA_CONTEXT_READY)
      break;
    if (!PA_CONTEXT_IS_GOOD(State)) {
      Ok = false;
      break;
    }
    // Releases the lock while waiting; OnState's signal wakes this loop to check the state again.
    pa_threaded_mainloop_wait(FPulse->Loop);
  }
  pa_threaded_mainloop_unlock(FPulse->Loop);
  return Ok;
}
