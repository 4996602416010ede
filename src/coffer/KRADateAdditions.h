#pragma once

// The archive forms of dates. A "date" element carries kr:val, the moment as ISO 8601 calendar
// text in the user's time zone ("2008-10-24T15:30:00+0200"), and reads back through
// NSDateStandIn as a calendar date. Model classes may instead keep a moment in an attribute of
// their own, as ISO text or as seconds since 1 January 2001 GMT.

#include "KRAVersion.h"

#include "Object.h"

#include "KRAXMLTypes.h"

class CalendarDate;
class Date;
class KRAXMLArchiver;
class KRAXMLUnarchiver;

/// Writes the ISO text into kr:<name>; raises NSGenericException when it cannot.
void encodeWithAttributeName(const Date& date, const char* name, KRAXMLArchiver& archiver, xmlNodePtr node,
                             KRAVersion version);
/// Writes the seconds since the reference date into kr:<name>; raises when it cannot.
void encodeReferenceTimeWithAttributeName(const Date& date, const char* name, KRAXMLArchiver& archiver,
                                          xmlNodePtr node, KRAVersion version);
/// A calendar date embedded in another element's attributes: kr:time-ref (seconds), else kr:date
/// (ISO text), else the "val" of a child kr:date; null when none reads.
Ref<CalendarDate> calendarDateWithXMLUnarchiverAttributesOfNode(KRAXMLUnarchiver& unarchiver, xmlNodePtr node,
                                                               KRAVersion version);

/// Date and CalendarDate, and the stand-in's factory.
void kraRegisterDateCoding();
