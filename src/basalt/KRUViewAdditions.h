#pragma once

// Additions to the toolkit's views: knowing whether a drag started by any view is under way, and
// finding an enclosing view of a class.

class Class;
class View;

/// Wraps, once for the process, the views' drag entry point
/// ("dragImage:at:offset:event:pasteboard:source:slideBack:") in one that marks a drag as active
/// while it runs, also when it ends by an exception (which passes on).
void hookUpDragReplacement();
/// Whether a drag of a view is under way. Asked before `hookUpDragReplacement`, it reports that
/// to the assertion handler and answers false.
bool isDragActive();
/// The nearest enclosing view (from the superview outwards) of the class or a subclass; null
/// when none.
View* superviewOfClass(const View& view, const Class& cls);
