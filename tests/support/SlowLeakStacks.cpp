// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into the tests that show Qt Multimedia's video widget or play media through
// it and FFmpeg. Those libraries have no frame pointers, so the leak checker's quick
// unwinding stops at their first frame, and the entries of lsan-media.supp, which name
// the library function a loss happens under, would match little: the video window's
// backing store, made right under QVideoWindow::event, would still be matched, but not
// the image and paint engine hanging from it, which clang 14's checker reports on
// their own as indirect losses whose stacks end inside Qt Gui. The checker reads these
// defaults before its environment: LSAN_OPTIONS still decides anything it sets.
// Without a sanitizer nothing calls this.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
