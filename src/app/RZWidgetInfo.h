#pragma once

#include "KRDDrawableInfo.h"

#include <QString>

class Array;
class RZWidget;
class RZWidgetHost;

/// A widget placed on a page, as the page's model keeps it: its place, its graphic style and the
/// identifier of the widget bundle it shows, stored as the element's "widget" attribute. Its
/// host, views and the bundle's own state come with the widgets' own work.
class RZWidgetInfo : public KRDDrawableInfo {
    TV_OBJECT(RZWidgetInfo)
public:
    /// A widget of the identifier at the geometry (a default one without) in the style.
    static Ref<RZWidgetInfo> create(const QString& widgetIdentifier, const KRDAffineGeometry* geometry, KRSStyle* style);
    /// A widget of the bundle: an HTML region for the HTML region's identifier.
    static Ref<RZWidgetInfo> widgetWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style, const RZWidget& widget);
    /// Gives this class and `RZHTMLRegionWidgetInfo` their factories and this class its element
    /// name "widget"; safe to call more than once.
    static void registerClass();

    const QString& widgetIdentifier() const noexcept { return mWidgetIdentifier; }
    /// The size the registered widget of the identifier asks for; 100 by 100 when it is not
    /// registered.
    Size defaultSize() const;
    /// The files the widget publishes with the page (paths), or none.
    Array* instanceAssets() const { return mInstanceAssets.get(); }
    void setInstanceAssets(Ref<Array> assets);
    void addInstanceAssetWithPath(const QString& path);
    /// What runs the widget, made on first use; holds the widget's preferences.
    RZWidgetHost* widgetHost() const;
    const Class& preferredStyleClass() const override;
    bool acceptsNilStyles() const override { return true; }
    /// Widgets descend from the image default.
    std::int32_t graphicStyleType() const override { return 2; }

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    RZWidgetInfo() = default;
    ~RZWidgetInfo() override = default;
    void initWithIdentifier(const QString& widgetIdentifier, const KRDAffineGeometry* geometry, KRSStyle* style);

private:
    QString mWidgetIdentifier;
    Ref<Array> mInstanceAssets;
    mutable Ref<RZWidgetHost> mWidgetHost;
};

/// The widget that shows a piece of the designer's own HTML; stored as a widget whose "widget"
/// attribute is "com.vantor.tolvane.widget.HTMLRegion".
class RZHTMLRegionWidgetInfo : public RZWidgetInfo {
    TV_OBJECT(RZHTMLRegionWidgetInfo)
public:
    static QString htmlRegionWidgetIdentifier() { return QStringLiteral("com.vantor.tolvane.widget.HTMLRegion"); }
    static Ref<RZHTMLRegionWidgetInfo> create(const KRDAffineGeometry* geometry, KRSStyle* style);

protected:
    RZHTMLRegionWidgetInfo() = default;
    ~RZHTMLRegionWidgetInfo() override = default;
    friend class RZWidgetInfo;
};
