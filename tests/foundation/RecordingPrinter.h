// A printer that records what is printed on it instead of printing: the pages with the texts and
// their places, the job's settings and whether it was aborted. Letter paper at 600 dots per inch,
// the whole sheet printable.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPointF>
#include <QPrintEngine>
#include <QPrinter>
#include <map>
#include <memory>
#include <vector>

struct PrintedText {
  QString text;
  QPointF baseline; // start of the baseline, in device pixels
  QFont font;
};

// The recording is held through shared pointers by both engines, so a caller that keeps its own
// pointer can still read it after the printer is destroyed.
struct PrintRecording {
  static constexpr int Dpi = 600;
  // 8.5 * 600 gives 5100 pixels across and 11 * 600 gives 6600 down. Both are whole numbers, so
  // the conversion to int loses nothing. These are the portrait sizes, and metric() swaps them for
  // landscape.
  static constexpr int PageWidth = 8.5 * Dpi;
  static constexpr int PageHeight = 11 * Dpi;

  // The paint engine's begin() adds the first page and the print engine's newPage() the later
  // ones, so a page without text still has an empty entry.
  std::vector<std::vector<PrintedText>> pages;
  bool aborted = false;
  bool ended = false;
  std::map<int, QVariant> properties;

  // Flattens the pages in page order and, within a page, in drawing order. Page boundaries are
  // lost, so a check that depends on the page must read pages directly.
  std::vector<PrintedText> allTexts() const
  {
    std::vector<PrintedText> all;
    for (const auto &page : pages)
      all.insert(all.end(), page.begin(), page.end());
    return all;
  }
};

class RecordingPrinter : public QPrinter {
public:
  explicit RecordingPrinter(std::shared_ptr<PrintRecording> recording)
      : QPrinter(QPrinter::HighResolution), FPrintEngine(recording, this), FPaintEngine(recording, this)
  {
    // metric() takes the orientation from this property, so the layout has to be stored before the
    // engines are installed. Without it property() would return an invalid QVariant and metric()
    // would work from a default-constructed layout.
    recording->properties[QPrintEngine::PPK_QPageLayout] = QVariant::fromValue(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    setEngines(&FPrintEngine, &FPaintEngine);
  }

  // Top of the line whose baseline the text was drawn on, as this printer measures the font.
  double top(const PrintedText &t) const { return t.baseline.y() - QFontMetricsF(t.font, this).ascent(); }
  // Adds the font's advance width at this printer's resolution to the start of the baseline. The
  // result is where following text would begin, which can differ from the edge of the last glyph's
  // ink.
  double right(const PrintedText &t) const
  {
    return t.baseline.x() + QFontMetricsF(t.font, this).horizontalAdvance(t.text);
  }
  int lineHeight(const QFont &font) const
  {
    const QFontMetrics metrics(font, this);
    return metrics.height() + metrics.leading();
  }

private:
  class PrintEngine : public QPrintEngine {
  public:
    PrintEngine(std::shared_ptr<PrintRecording> recording, QPrinter *) : FRecording(std::move(recording)) {}
    // An orientation is stored under its own key and also written into the page layout, because
    // metric() looks only at the layout. After switching to landscape the width reads 6600 and the
    // height 5100.
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
      FRecording->properties[key] = value;
      if (key == PPK_Orientation) {
        auto layout = property(PPK_QPageLayout).value<QPageLayout>();
        layout.setOrientation(static_cast<QPageLayout::Orientation>(value.toInt()));
        FRecording->properties[PPK_QPageLayout] = QVariant::fromValue(layout);
      }
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
      auto it = FRecording->properties.find(key);
      return it == FRecording->properties.end() ? QVariant() : it->second;
    }
    // Opens a further page only. The first one comes from PaintEngine::begin(), so one call here
    // during a job makes two pages.
    bool newPage() override
    {
      FRecording->pages.emplace_back();
      return true;
    }
    bool abort() override
    {
      FRecording->aborted = true;
      return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
      const auto layout = property(PPK_QPageLayout).value<QPageLayout>();
      const bool landscape = layout.orientation() == QPageLayout::Landscape;
      const int width = landscape ? PrintRecording::PageHeight : PrintRecording::PageWidth;
      const int height = landscape ? PrintRecording::PageWidth : PrintRecording::PageHeight;
      switch (metric) {
      case QPaintDevice::PdmWidth:
        return width;
      case QPaintDevice::PdmHeight:
        return height;
      case QPaintDevice::PdmWidthMM:
        // Multiplying before dividing keeps the integer arithmetic precise: 5100 * 254 / 6000 is
        // 215.9, cut to 215 mm, and the 11 inch side gives 279 mm.
        return width * 254 / (10 * PrintRecording::Dpi);
      case QPaintDevice::PdmHeightMM:
        return height * 254 / (10 * PrintRecording::Dpi);
      case QPaintDevice::PdmDpiX:
      case QPaintDevice::PdmDpiY:
      case QPaintDevice::PdmPhysicalDpiX:
      case QPaintDevice::PdmPhysicalDpiY:
        return PrintRecording::Dpi;
      case QPaintDevice::PdmNumColors:
        return INT_MAX;
      case QPaintDevice::PdmDepth:
        return 32;
      case QPaintDevice::PdmDevicePixelRatio:
        return 1;
      // Qt divides this value by the same scale to get the fractional ratio, so returning the bare
      // scale means a ratio of 1.0.
      case QPaintDevice::PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      }
      return 0;
    }
    QPrinter::PrinterState printerState() const override
    {
      // An abort takes precedence over the page and end checks. Otherwise the job is active from
      // its first page until the painter ends.
      if (FRecording->aborted)
        return QPrinter::Aborted;
      return FRecording->pages.empty() || FRecording->ended ? QPrinter::Idle : QPrinter::Active;
    }

  private:
    std::shared_ptr<PrintRecording> FRecording;
  };

  class PaintEngine : public QPaintEngine {
  public:
    // Claiming all features tells QPainter that it need not emulate any of them for this engine.
    PaintEngine(std::shared_ptr<PrintRecording> recording, QPrinter *)
        : QPaintEngine(AllFeatures), FRecording(std::move(recording))
    {}
    bool begin(QPaintDevice *) override
    {
      FRecording->pages.emplace_back();
      return true;
    }
    bool end() override
    {
      FRecording->ended = true;
      return true;
    }
    // Painter state is dropped, and pixmaps and polygons leave no trace. Only text items reach the
    // recording.
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // Needs an open page, since back() on an empty vector is undefined. begin() guarantees one
    // before any drawing starts.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
      FRecording->pages.back().push_back({item.text(), p, item.font()});
    }
    Type type() const override { return User; }

  private:
    std::shared_ptr<PrintRecording> FRecording;
  };

  // QPrinter does not take ownership of engines given to setEngines(), so they live here as
  // members.
  PrintEngine FPrintEngine;
  PaintEngine FPaintEngine;
};
