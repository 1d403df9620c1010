#pragma once

namespace Quillfen::Platform {

class RecyclingListCell;
class RecyclingListView;

// What a RecyclingListView asks of the rows it shows.
class IRecyclingListDataSource {
public:
    virtual ~IRecyclingListDataSource() = default;
    virtual int GetNumberOfCells(RecyclingListView& list) = 0;
    // Height of the cell of a row, in canvas units.
    virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
    // The cell for a row, taken from list.GetCellView; nullptr leaves a gap.
    virtual RecyclingListCell* GetCellView(RecyclingListView& list, int dataIndex) = 0;
};

}  // namespace Quillfen::Platform
