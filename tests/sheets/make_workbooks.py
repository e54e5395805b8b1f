#!/usr/bin/env python3
"""Writes the spreadsheet tests' workbooks into the folder given: order lists made by another
program (openpyxl) as vendors send them, and raw containers that break a reader's bounds.

`make_workbooks.py --order-list FILE A B C` writes an order list of those three ISBNs. Also
reads a workbook back: `make_workbooks.py --dump FILE` prints every cell of every sheet as
one line "sheet<TAB>cell<TAB>type<TAB>value" (type n for numbers, s for text, b for booleans, d for
dates), with the number format of each number or date cell after another tab."""
import sys
import zipfile

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
WORKBOOK = """<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>"""
WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>"""
SHEET_HEAD = '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
SHEET_TAIL = '</sheetData></worksheet>'


def raw_workbook(path, sheet_rows, strings=("ISBN",), sheet_parts=None, head=SHEET_HEAD, tail=SHEET_TAIL):
    """A minimal workbook whose sheet XML is `sheet_rows` (or written by `sheet_parts`)."""
    sst = '<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    sst += "".join("<si><t>%s</t></si>" % s for s in strings) + "</sst>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/sharedStrings.xml", sst)
        with z.open("xl/worksheets/sheet1.xml", "w") as sheet:
            sheet.write(head.encode())
            if sheet_parts:
                sheet_parts(sheet)
            else:
                sheet.write(sheet_rows.encode())
            sheet.write(tail.encode())


def order_list(path):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "征订目录"
    sheet["A1"] = "2026年春季征订目录"
    sheet.merge_cells("A1:H1")
    sheet.append([])  # row 2 stays empty
    sheet.append(["序号", "书名", "国际标准书号", "作者", "出版社", "定价", "数量", "备注"])
    sheet.append([1, "计算机程序设计艺术", "9787111213826", "高德纳", "机械工业出版社", 59.0, 2, None])
    sheet.append([2, "算法导论", 9787111407010, "科尔曼", "机械工业出版社", 128.5, 1, "精装"])
    sheet.append([3, "The Pragmatic Programmer", "020161622X", "Hunt", "Addison-Wesley", 39.95, 1, None])
    sheet.append([])  # row 7 empty
    sheet.append([4, "无书号的赠品", None, None, None, 0, 1, "随书附赠"])
    sheet.append([5, "校验位错的书", "9787111213827", None, None, 20, 1, None])
    sheet["B10"] = "合计"
    sheet.merge_cells("B10:E10")
    second = book.create_sheet("补订")
    second.append(["ISBN", "书名"])
    second.append(["978-7-5327-5214-0", "第二张表的书"])
    book.save(path)


def without_titles(path):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["书目清单"])
    for n, isbn in enumerate(["9787111213826", "9787111407010", "9787532752140", "7111213820"]):
        sheet.append(["第%d种" % (n + 1), 10 + n, isbn, "备注"])
    book.save(path)


def dated(path, epoch_1904=False):
    """An order list with dates and times in the formats Excel and openpyxl give them."""
    import datetime
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    book = openpyxl.Workbook()
    if epoch_1904:
        book.epoch = CALENDAR_MAC_1904
    sheet = book.active
    sheet.title = "到货"
    sheet.append(["ISBN", "出版日期", "到货时间", "中文日期", "时刻", "定价", "天数", "年份"])
    sheet.append(["9787111213826", datetime.date(2024, 7, 15), datetime.datetime(2024, 7, 15, 9, 30, 5),
                  datetime.date(2023, 1, 31), datetime.time(18, 45), 59.0, 7, 2024])
    # The first days each system counts (a 1904 serial before 1904 would be negative: no date).
    first = datetime.date(1904, 1, 2) if epoch_1904 else datetime.date(1900, 2, 28)
    sheet.append([9787111407010, first, datetime.datetime(1999, 12, 31, 23, 59, 59),
                  datetime.date(2000, 2, 29), datetime.time(0, 0, 1), 128.5, 30, 1999])
    for row in (2, 3):
        sheet.cell(row, 1).number_format = "yyyy-mm-dd"  # an ISBN styled as a date stays its value
        sheet.cell(row, 4).number_format = 'yyyy"年"m"月"d"日"'
        sheet.cell(row, 6).number_format = '"¥"#,##0.00;[Red]-0.00'  # no date: quoted, bracketed
        sheet.cell(row, 7).number_format = '0" days"'
    book.save(path)


def dump(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = {"n": "n", "s": "s", "b": "b"}.get(cell.data_type, cell.data_type)
                extra = "\t" + cell.number_format if kind in ("n", "d") else ""
                value = cell.value
                sys.stdout.write("%s\t%s\t%s\t%s%s\n" % (sheet.title, cell.coordinate, kind,
                                                       str(value).replace("\n", "\\n"), extra))


def order_list_of(path, hit, number_isbn, miss):
    """A vendor's order list of three given ISBNs: the second stored as a number."""
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "订单"
    sheet["A1"] = "征订目录"
    sheet.merge_cells("A1:D1")
    sheet.append([])
    sheet.append(["序号", "书名", "ISBN", "定价"])
    sheet.append([1, "甲书", hit, 20.5])
    sheet.append([2, "乙书", int(number_isbn), 30])
    sheet.append([3, "赠品", None, 0])
    sheet.append([4, "丙书", miss, 12])
    book.save(path)


def main():
    if sys.argv[1] == "--dump":
        dump(sys.argv[2])
        return
    if sys.argv[1] == "--order-list":
        order_list_of(*sys.argv[2:6])
        return
    out = sys.argv[1]
    order_list(out + "/orders.xlsx")
    without_titles(out + "/no_titles.xlsx")
    dated(out + "/dates.xlsx")
    dated(out + "/dates_1904.xlsx", epoch_1904=True)
    raw_workbook(out + "/string_index_outside.xlsx",
                 '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>7</v></c></row>')
    raw_workbook(out + "/too_many_columns.xlsx", '<row r="1"><c r="XFE1"><v>1</v></c></row>')
    raw_workbook(out + "/long_cell.xlsx",
                 '<row r="1"><c r="A1" t="inlineStr"><is><t>' + "书" * (10 * 1024 * 1024 // 3) + "</t></is></c></row>")
    raw_workbook(out + "/rows_beyond.xlsx", '<row r="1048577"><c r="A1048577"><v>1</v></c></row>')

    def bomb(sheet):  # 64 MB of blanks between rows: valid XML, inflating a thousandfold
        blanks = b" " * (1 << 20)
        sheet.write(b'<row r="1"><c r="A1" t="s"><v>0</v></c></row>')
        for _ in range(64):
            sheet.write(blanks)
    raw_workbook(out + "/bomb.xlsx", None, sheet_parts=bomb)
    raw_workbook(out + "/exponent.xlsx",
                 '<row r="1"><c r="A1"><v>9.787111213826E+12</v></c><c r="B1" t="b"><v>1</v></c>'
                 '<c r="C1" t="e"><v>#N/A</v></c><c r="D1" t="inlineStr"><is><r><t>甲</t></r><r><t>乙</t></r>'
                 '<rPh><t>jia</t></rPh></is></c><c r="E1" t="str"><f>A1</f><v>x_x000D_y</v></c></row>')
    # The main namespace under a prefix, and a namespace declared on a cell beside its reference.
    raw_workbook(out + "/prefixed.xlsx",
                 '<x:row r="1"><x:c xmlns:r="urn:other" r="A1" t="s"><x:v>0</x:v></x:c>'
                 '<x:c r="B1"><x:v>9787111213826</x:v></x:c></x:row>',
                 head='<?xml version="1.0" encoding="UTF-8"?><x:worksheet '
                      'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>',
                 tail='</x:sheetData></x:worksheet>')


if __name__ == "__main__":
    main()
