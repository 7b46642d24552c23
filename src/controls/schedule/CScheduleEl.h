#pragma once
// One appointment of a schedule control. The collection (CScheduleCol) makes every
// appointment and keeps it; whoever holds a shared pointer keeps it alive on its own.
// Dates are date serials; StartTime holds the time of day only; colours are OLE colours.

#include <QString>

class CScheduleEl {
public:
    // Interface identifiers of the host's binding (the previous version answers too).
    static constexpr const char* InterfaceId = "{01BD84D3-46B7-4DA4-9E3B-C28937AAE401}";
    static constexpr const char* PreviousInterfaceId = "{42DA2A2A-53A7-4C98-8C38-09F8582431EA}";
    static constexpr const char* ClassId = "{97AF782A-FBD8-452F-9FE0-C4198C8E469A}";

    // Members in the host's binding order.
    void setCategoryIndex(int v) { m_categoryIndex = v; m_changed = true; }
    int CategoryIndex() const { return m_categoryIndex; }
    void setProviderIndex(int v) { m_providerIndex = v; m_changed = true; }
    int ProviderIndex() const { return m_providerIndex; }
    void setRoomIndex(int v) { m_roomIndex = v; m_changed = true; }
    int RoomIndex() const { return m_roomIndex; }
    bool IsFlagged() const { return m_isFlagged; }
    void setIsFlagged(bool v) { m_isFlagged = v; }
    QString Subject() const { return m_subject; }
    void setSubject(const QString& v) { m_subject = v; m_changed = true; }
    bool IsEvent() const { return m_isEvent; }
    void setIsEvent(bool v) { m_isEvent = v; m_changed = true; }
    int BackColor() const { return m_backColor; }
    void setBackColor(int v) { m_backColor = v; m_changed = true; }
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int v) { m_foreColor = v; m_changed = true; }
    // Setting Category, Room or Provider leaves the matching index as it is.
    QString Category() const { return m_category; }
    void setCategory(const QString& v) { m_category = v; m_changed = true; }
    QString DisplayText() const { return m_displayText; }
    void setDisplayText(const QString& v) { m_displayText = v; m_changed = true; }
    int Id() const { return m_id; }
    void setId(int v) { m_id = v; m_changed = true; }
    // The Id, never a position: the views compare it with Ids (see ContainerPosition).
    int Index() const { return m_id; }
    // Stored unchanged, time part included.
    double StartDate() const { return m_startDate; }
    // Also tells every collection's day index that days may have moved.
    void setStartDate(double v);
    // Bumped by every setStartDate.
    static unsigned long long StartDateGeneration();
    // Minutes: 0 for an event, otherwise the stored length, at least 1.
    int Length() const;
    // Stores the value, or 1 for a value below 1.
    void setLength(int v);
    QString Name() const { return m_name; }
    QString Provider() const { return m_provider; }
    void setProvider(const QString& v) { m_provider = v; m_changed = true; }
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& v) { m_toolTipText = v; m_changed = true; }
    QString Room() const { return m_room; }
    void setRoom(const QString& v) { m_room = v; m_changed = true; }
    // Keeps the time of day of the value only.
    void setStartTime(double v);
    double StartTime() const { return m_startTime; }
    // -1 for an event; otherwise the time of day Length minutes after StartTime (wraps at midnight).
    double EndTime() const;
    QString ToolTipShow() const { return m_toolTipShow; }
    void setToolTipShow(const QString& v) { m_toolTipShow = v; }

    // Library-internal members, used by the collection and the views.
    double GetStartTime() const { return m_startTime; }
    int Column() const { return m_column > 0 ? m_column : 1; }
    int ColumnCount() const { return m_columnCount > 0 ? m_columnCount : 1; }
    // The box last drawn, in pixels; the views set Left and Top to -9999999 before each pass.
    int DrawnLeft() const { return m_drawnLeft; }
    void setDrawnLeft(int v) { m_drawnLeft = v; }
    int DrawnTop() const { return m_drawnTop; }
    void setDrawnTop(int v) { m_drawnTop = v; }
    int DrawnWidth() const { return m_drawnWidth; }
    void setDrawnWidth(int v) { m_drawnWidth = v; }
    int DrawnHeight() const { return m_drawnHeight; }
    void setDrawnHeight(int v) { m_drawnHeight = v; }
    void setName(const QString& v) { m_name = v; m_changed = true; }
    // Set by every setter of the appointment's own values (not by the drawing's): an
    // appointment the collection made to show a row is kept once changed, not let go.
    bool IsChanged() const { return m_changed; }
    // 1-based position in the collection's insertion order.
    int ContainerPosition() const { return m_containerPosition; }
    void setContainerPosition(int v) { m_containerPosition = v; }

private:
    friend class CScheduleCol; // makes appointments without marking them changed

    QString m_name;
    double m_startDate = 0;
    double m_startTime = 0;
    int m_length = 0;
    int m_containerPosition = 0;
    QString m_category;
    QString m_room;
    QString m_displayText;
    int m_id = 0;
    QString m_toolTipText;
    QString m_toolTipShow;
    int m_backColor = 0xFFFFFF;
    int m_foreColor = 0;
    QString m_provider;
    bool m_isEvent = false;
    QString m_subject;
    int m_column = 1;
    int m_columnCount = 1;
    bool m_isFlagged = false;
    int m_drawnLeft = 0;
    int m_drawnTop = 0;
    int m_drawnWidth = 0;
    int m_drawnHeight = 0;
    int m_categoryIndex = 0;
    int m_providerIndex = 0;
    int m_roomIndex = 0;
    bool m_changed = false;
    quint32 m_shown = 0; // the collection's mark of the days it was last shown for
};
