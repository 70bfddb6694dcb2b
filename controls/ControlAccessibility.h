#pragma once

// Accessible interfaces for the painted controls that Qt cannot describe on
// its own: the position slider reads as a slider with its value (and an
// assistive tool can set the value, which moves the slider as a drag does),
// the hyperlink as a link whose default description is its address. The
// names and descriptions are the widgets' accessibleName/accessibleDescription.
// The controls install this themselves when the first one is built; calling
// it again does nothing.
void InstallControlAccessibility();
