// Short names of atmospheric chemical constituents and aerosols (GRIB
// edition 2 code tables 4.230 and 4.233, which share their numbers), as the
// labels of chemical and aerosol products show them: chemical formulas for
// molecules, short words for aerosol kinds.  A type without a short name here
// is shown by its number.
#include "grib/edition2_products.h"

namespace {

// Pairs one constituent or aerosol type number with its short label; an entry is only ever read
// through the lookup below.
struct Constituent {
  int code;
  // Points to a string literal, so the pointer handed out by the lookup stays valid for the whole
  // run and must not be freed or written to.
  const char *name;
};

// Entries run in ascending code order, but the numbers have gaps (10003, 10012 and 60001 are
// absent, for example), so a code cannot serve as an index. Each code appears once, so the first
// match is the only match.
constexpr Constituent kConstituents[] = {
    {0, "O3"},          {1, "H2O"},          {2, "CH4"},           {3, "CO2"},           {4, "CO"},
    {5, "NO2"},         {6, "N2O"},          {7, "HCHO"},          {8, "SO2"},           {9, "NH3"},
    {10, "NH4+"},       {11, "NO"},          {12, "O"},            {13, "NO3"},          {14, "HO2"},
    {15, "N2O5"},       {16, "HONO"},        {17, "HNO3"},         {18, "HO2NO2"},       {19, "H2O2"},
    {20, "H2"},         {21, "N"},           {22, "SO4--"},        {23, "Rn"},           {24, "Hg(0)"},
    {25, "Hg++"},       {26, "Cl"},          {27, "ClO"},          {28, "Cl2O2"},        {29, "HClO"},
    {30, "ClONO2"},     {31, "ClO2"},        {32, "Br"},           {33, "BrO"},          {34, "BrCl"},
    {35, "HBr"},        {36, "HBrO"},        {37, "BrONO2"},       {38, "O2"},           {39, "NO2Cl"},
    {40, "H2SO4"},      {41, "H2S"},         {42, "SO3"},          {43, "Br2"},          {44, "HF"},
    {45, "SF6"},        {46, "Cl2"},
    {10000, "OH"},      {10001, "CH3O2"},    {10002, "CH3OOH"},    {10004, "CH3OH"},     {10005, "HCOOH"},
    {10006, "HCN"},     {10007, "CH3CN"},    {10008, "C2H6"},      {10009, "C2H4"},      {10010, "C2H2"},
    {10011, "C2H5OH"},  {10014, "C3H8"},     {10015, "C3H6"},      {10016, "C4H10"},     {10021, "C6H6"},
    {10022, "C7H8"},    {10023, "C8H10"},    {10500, "DMS"},       {20001, "HCl"},
    {60000, "HOx"},     {60002, "Passive O3"}, {60003, "NOx as N"}, {60004, "NOy as N"},
    {60013, "NMVOC"},   {60017, "NOx as NO2"},
    {62000, "Total aerosol"},   {62001, "Dust"},             {62002, "Aerosol water"},
    {62003, "Ammonium"},        {62004, "Nitrate"},          {62005, "NAT"},
    {62006, "Sulphate"},        {62007, "Mercury"},          {62008, "Sea salt"},
    {62009, "Black carbon"},    {62010, "Organic matter"},   {62011, "Primary OM"},
    {62012, "Secondary OM"},    {62013, "Hydrophilic BC"},   {62014, "Hydrophobic BC"},
    {62015, "Hydrophilic OM"},  {62016, "Hydrophobic OM"},   {62017, "Hydrophilic nitrate"},
    {62018, "Hydrophobic nitrate"}, {62025, "Volcanic ash"}, {62026, "PM"},
    {62028, "Hydrophilic aerosol"}, {62029, "Hydrophobic aerosol"}, {62036, "Brown carbon"},
    {62100, "Alder pollen"},    {62101, "Birch pollen"},     {62106, "Ash pollen"},
    {62110, "Oak pollen"},      {62115, "Olive pollen"},
};

}  // namespace

// Walks the table from the start and returns the stored literal of the matching entry; for
// example, 10004 gives "CH3OH" and 62025 gives "Volcanic ash".
const char *ed2_constituent_name(int code) {
  for (const Constituent &c : kConstituents)
    if (c.code == code) return c.name;
  // Reached for any code not listed, including negative codes and the gaps between ranges, such as
  // 10003 or 47; callers must check for nullptr before using the result.
  return nullptr;
}
