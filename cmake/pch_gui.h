#pragma once
#include "pch_core.h"
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
