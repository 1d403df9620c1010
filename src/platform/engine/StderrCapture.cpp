/*
 * Points stderr's descriptor at an unnamed temporary file, then restores it and reads the file
 * back.
 */
#include "platform/engine/StderrCapture.h"

#include <unistd.h>

#include <cstdio>

namespace Quillfen::Platform {

StderrCapture::StderrCapture() {
    // Text buffered before the capture still goes to the old destination.
    std::fflush(stderr);
    FILE* scratch = std::tmpfile();
    if (scratch == nullptr) return;
    m_scratch = dup(fileno(scratch));
    std::fclose(scratch);  // the duplicate keeps the unnamed file
    m_saved = m_scratch < 0 ? -1 : dup(STDERR_FILENO);
    if (m_saved < 0 || dup2(m_scratch, STDERR_FILENO) < 0) {
        if (m_saved >= 0) close(m_saved);
        if (m_scratch >= 0) close(m_scratch);
        m_saved = m_scratch = -1;
    }
}

StderrCapture::~StderrCapture() {
    Finish();
}

std::string StderrCapture::Finish() {
    // Below 0 when the capture could not start or has already finished.
    if (m_saved < 0) return {};
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    std::string text;
    // Duplicated descriptors share one file offset, which the captured writes left at the end.
    if (lseek(m_scratch, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(m_scratch, buffer, sizeof buffer)) > 0 && text.size() < 65536)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    close(m_scratch);
    m_scratch = -1;
    return text;
}

}  // namespace Quillfen::Platform
