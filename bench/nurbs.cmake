# Filing a part's interface surfaces by their contours, per surface, as the part grows.
vistrel_bench(contour_filing_bench SOURCES contour_filing_bench.cpp LIBS vistrel_export)
