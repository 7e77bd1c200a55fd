#pragma once
// "数据初始化": wipes the data set so that the system starts afresh. After the operator's OK it empties the
// customer, region and user tables (the files stay, and stay open), removes every item of the region tree and
// deletes the company information section of "khda.ini". In office mode the server's tables and company
// information are emptied in one transaction, and a failure is told. Nothing is reported afterwards; print templates,
// music files and the photo companion file are not touched.
class RegionTree;

void InitialiseData(RegionTree *tree);
