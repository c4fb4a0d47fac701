#pragma once

// nuvarix-cli only renders PDFs and writes files: it runs on Qt's offscreen platform whatever
// QT_QPA_PLATFORM says, so that an SSH session without a display (or a Wayland setting without a
// compositor) does not abort it. Call before the application object is made.
void elegirPlataformaConsola();
