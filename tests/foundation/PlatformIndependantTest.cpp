#include "foundation/PlatformIndependant.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PlatformIndependant, LayoutIsReadAndCopiedBetweenPainters)
{
  // Without a surface there is no layout: left to right, and nothing is changed.
  EXPECT_EQ(PlatformIndependant::GetLayout(nullptr), 0);
  EXPECT_EQ(PlatformIndependant::SetLayout(nullptr, PlatformIndependant::LAYOUT_RTL), 0);
  QPainter inactive;
  EXPECT_EQ(PlatformIndependant::GetLayout(&inactive), 0);

  QWidget control;
  control.resize(20, 10);
  control.setLayoutDirection(Qt::RightToLeft);
  QImage controlSurface(20, 10, QImage::Format_ARGB32);
  QImage picture(20, 10, QImage::Format_ARGB32);
  QPainter controlDc(&controlSurface);
  controlDc.setLayoutDirection(control.layoutDirection());
  QPainter pictureDc(&picture);
  EXPECT_EQ(PlatformIndependant::GetLayout(&pictureDc), 0);

  // The picture takes the control's layout; the answer is the layout it had.
  EXPECT_EQ(PlatformIndependant::SetLayout(&pictureDc, PlatformIndependant::GetLayout(&controlDc)), 0);
  EXPECT_EQ(PlatformIndependant::GetLayout(&pictureDc), PlatformIndependant::LAYOUT_RTL);
  EXPECT_EQ(pictureDc.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(PlatformIndependant::SetLayout(&pictureDc, 0), PlatformIndependant::LAYOUT_RTL);
  EXPECT_EQ(pictureDc.layoutDirection(), Qt::LeftToRight);
}
