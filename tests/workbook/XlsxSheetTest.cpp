#include <gtest/gtest.h>

#include "workbook/XlsxSheet.h"
