/*
 * Tells quick repeat clicks by the time since the previous one.
 */
#include "ui/second_click_filter.h"

#include <wx/settings.h>
#include <wx/time.h>

bool SecondClickFilter::IsSecondClick(wxWindow* window) {
  const wxLongLong now = wxGetUTCTimeMillis();
  int double_click_ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window);
  if (double_click_ms <= 0) double_click_ms = 500;
  const bool second = last_click_ != 0 && now - last_click_ < double_click_ms;
  // Stored on every call, so a third quick click counts too.
  last_click_ = now;
  return second;
}
