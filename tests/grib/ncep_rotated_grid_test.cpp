// NCEP's rotated latitude/longitude grid of the RAP native files (edition 2
// template 3.32769), which neither ecCodes 2.28 nor pygrib places: the grid
// laid out from its first point by the frame's spacing must end on the last
// point the template states, and the frame's centre is the template's
// centre of rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "../test_support.h"
#include "config/config.h"
#include "domain/domain.h"
#include "grid/grid.h"

namespace {

TEST(NcepRotatedGrid, RapGridEndsOnTheCornersItStates) {
  const std::string path = kvztest::sample_file("rap.wrfnat.grib2");
  KVZ_REQUIRE_DATA(!path.empty(), "sample rap.wrfnat.grib2");
  RES_put("file_path", KVZ_SOURCE_DIR "/etc/");
  int type = GRD_GRIB;
  const int h = GRD_open(path.c_str(), 0, &type);
  ASSERT_GE(h, 0);
  GridFileInfo info{};
  ASSERT_EQ(GRD_getinfo(h, &info), 0);
  GridRecord g{};
  GRD_init(&g);
  int number = 0;
  ASSERT_EQ(GRD_read(h, &g, 0, &number), 0);
  GRD_close(h);
  const Domain &d = g.domain;
  ASSERT_EQ(d.proj, DOM_PROJ_ROTLL);
  EXPECT_EQ(d.nx, 953);
  EXPECT_EQ(d.ny, 834);
  EXPECT_EQ(g.values.size(), 953u * 834u);
  EXPECT_FLOAT_EQ(d.plat, -36.0f) << "the southern pole 90 degrees below the centre of rotation (54 N)";
  EXPECT_FLOAT_EQ(d.plon, -106.0f);
  EXPECT_NEAR(d.clat, 54.0, 1e-4);
  EXPECT_NEAR(d.clon, -106.0, 1e-4);
  // Memory rows run north first: the file's first point (rows from the
  // south) is the south-western corner, its last the north-eastern one.
  ASSERT_EQ(MAP_domain(&d), 0);
  float cx = 0, cy = 0;
  ASSERT_EQ(MAP_tran_center(cx, cy), 1);
  const float half_w = 0.5f * (d.nx - 1) * d.dx, half_h = 0.5f * (d.ny - 1) * d.dy;
  float lat = 0, lon = 0;
  ASSERT_EQ(MAP_untran(cx - half_w, cy - half_h, lat, lon), 1);
  EXPECT_NEAR(lat, -10.590603, 1e-3);
  EXPECT_NEAR(lon, 220.914154 - 360.0, 1e-3);
  ASSERT_EQ(MAP_untran(cx + half_w, cy + half_h, lat, lon), 1);
  EXPECT_NEAR(lat, 46.591976, 1e-3);
  EXPECT_NEAR(lon, 22.661009, 1e-3);
  MAP_domain(nullptr);
}

}  // namespace
