/*
 * Keeps a tall and a wide placement for each rect and applies one set, first on Start and again
 * when the window's shape changes.
 */
#include "scenes/WideScreenLayout.h"

#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "ui/ExcuteRecTranform.h"

namespace Quillfen::Corvala {

// A null rect is ignored. Others are kept as plain pointers, so they must outlive this component.
void WideScreenLayout::Add(Platform::RectTransform* rect, const Place& tall, const Place& wide) {
    if (rect == nullptr) return;
    m_entries.push_back({rect, tall, wide});
    // Placed for the window at once; Start places everything again should the shape differ.
    if (m_wide) ExcuteRecTranform::KeepChildrenPlaces(*rect, [&] { Platform::UiFactory::SetPlace(*rect, *m_wide ? wide : tall); });
}

void WideScreenLayout::Apply(bool wide) {
    // Stored first, so that rects added later are placed for the current shape at once.
    m_wide = wide;
    for (const Entry& e : m_entries)
        ExcuteRecTranform::KeepChildrenPlaces(*e.rect, [&] { Platform::UiFactory::SetPlace(*e.rect, wide ? e.wide : e.tall); });
}

void WideScreenLayout::Start() {
    Apply(IsWide(Platform::Screen::Width(), Platform::Screen::Height()));
}

void WideScreenLayout::Update() {
    const bool wide = IsWide(Platform::Screen::Width(), Platform::Screen::Height());
    // Nothing is placed again while the shape stays the same.
    if (!m_wide || wide != *m_wide) Apply(wide);
}

}  // namespace Quillfen::Corvala
