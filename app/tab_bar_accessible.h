#pragma once

namespace orvane {

// Makes every QTabBar known to assistive technology by the tabs it shows: a
// hidden tab is not announced. Safe to call more than once.
void installTabBarAccessibility();

} // namespace orvane
