#!/usr/bin/env python3
"""Order lists for the window's tests, written by openpyxl as a vendor's program writes them.

`make_order_lists.py FOLDER HIT NUMBER_HIT MISS SPARE1 SPARE2` writes into FOLDER:
- two_sheets.xlsx: sheet 征订目录 with a title line, an empty row and its titles on row 3
  (序号, 书名, ISBN, 定价), rows 4-8 (NUMBER_HIT stored as a number, row 6 without an ISBN, row 8
  with a wrong check digit); sheet 补订 with titles 书名, ISBN, 备用书号 on row 1, where the spare
  numbers stand in column C;
- padded.xlsx: 40 rows of HIT under an ISBN title, then 32 MB of blanks at the end of the sheet:
  valid XML that inflates a thousandfold, so its first rows read as usual and the whole sheet
  does not."""
import sys
import zipfile


def two_sheets(path, hit, number_hit, miss, spare1, spare2):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "征订目录"
    sheet["A1"] = "2026年春季征订目录"
    sheet.merge_cells("A1:D1")
    sheet.append([])
    sheet.append(["序号", "书名", "ISBN", "定价"])
    sheet.append([1, "甲书", hit, 20.5])
    sheet.append([2, "乙书", int(number_hit), 30])
    sheet.append([3, "赠品", None, 0])
    sheet.append([4, "丙书", miss, 12])
    sheet.append([5, "错号书", "9787111213827", 8])
    spare = book.create_sheet("补订")
    spare.append(["书名", "ISBN", "备用书号"])
    spare.append(["丁书", "12345", spare1])
    spare.append(["戊书", None, spare2])
    spare.append(["己书", "x", None])
    book.save(path)


def padded(path, hit):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["ISBN"])
    for _ in range(40):
        sheet.append([hit])
    source = path + ".plain"
    book.save(source)
    with zipfile.ZipFile(source) as original, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for item in original.infolist():
            data = original.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = data.replace(b"</sheetData>", b" " * (32 << 20) + b"</sheetData>")
            out.writestr(item.filename, data)


def main():
    folder = sys.argv[1]
    two_sheets(folder + "/two_sheets.xlsx", *sys.argv[2:7])
    padded(folder + "/padded.xlsx", sys.argv[2])


if __name__ == "__main__":
    main()
