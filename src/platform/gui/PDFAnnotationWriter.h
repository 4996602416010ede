#pragma once

#include "Geometry.h"

#include <QByteArray>
#include <QString>

#include <vector>

/// A named destination of a PDF: a place on a page that links and outlines can jump to by name.
/// The point is in the page's default user space (points from the page's lower-left corner).
struct PDFNamedDestination {
    QString name;
    int pageIndex = 0;
    Point point;

    bool operator==(const PDFNamedDestination&) const = default;
};

/// A link annotation of a PDF page: a rectangle in the page's default user space that opens a
/// URL, or jumps to a named destination when `destinationName` is set.
struct PDFLinkAnnotation {
    int pageIndex = 0;
    Rect rect;
    QString url;
    QString destinationName;

    bool operator==(const PDFLinkAnnotation&) const = default;
};

/// Adds named destinations and link annotations to a finished PDF file with qpdf, since the
/// PDF writer we draw with has no way to make them. Destinations go into the catalog's name
/// tree of destinations ("/Names" → "/Dests"), links into their pages' annotation arrays.
class PDFAnnotationWriter {
public:
    /// The file with the additions. Entries on pages the file does not have are dropped; an
    /// unreadable file comes back empty with a log, so that the caller keeps what it had. A name
    /// given twice keeps its last place.
    static QByteArray addAnnotations(const QByteArray& pdf, const std::vector<PDFNamedDestination>& destinations,
                                     const std::vector<PDFLinkAnnotation>& links);

    /// The named destinations of a PDF file as its name tree (or its catalog's older "/Dests"
    /// dictionary) holds them; none for an unreadable file.
    static std::vector<PDFNamedDestination> readNamedDestinations(const QByteArray& pdf);
    /// The link annotations of every page of a PDF file, in page order.
    static std::vector<PDFLinkAnnotation> readLinkAnnotations(const QByteArray& pdf);
};
