#include <gtest/gtest.h>

#include "workbook/XlsSheet.h"
