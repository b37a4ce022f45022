#!/usr/bin/python3
"""Reads a Word document with python-docx, an independent reader, and prints what the export
tests check as JSON: paragraphs with their style and runs, tables with cell texts and shading,
pictures with their sizes, and every media part with its declared and actual type."""
import json
import sys

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn

EMU_PER_PX = 9525
SIGNATURES = {
    "image/png": b"\x89PNG\r\n\x1a\n",
    "image/jpeg": b"\xff\xd8\xff",
    "image/gif": b"GIF8",
    "image/bmp": b"BM",
}


def run_record(run):
    fonts = run._element.find(qn("w:rPr"))
    shading = fonts.find(qn("w:shd")) if fonts is not None else None
    return {
        "text": run.text,
        "bold": bool(run.bold),
        "italic": bool(run.italic),
        "strike": bool(run.font.strike),
        "underline": bool(run.underline),
        "color": str(run.font.color.rgb) if run.font.color and run.font.color.rgb else None,
        "font": run.font.name,
        "shading": shading.get(qn("w:fill")) if shading is not None else None,
    }


def cell_shading(cell):
    properties = cell._tc.tcPr
    shading = properties.find(qn("w:shd")) if properties is not None else None
    return shading.get(qn("w:fill")) if shading is not None else None


def media_parts(document):
    parts = []
    for part in document.part.package.iter_parts():
        if not str(part.partname).startswith("/word/media/"):
            continue
        blob = part.blob
        actual = next((t for t, sig in SIGNATURES.items() if blob.startswith(sig)), None)
        parts.append(
            {"name": str(part.partname), "declared": part.content_type, "actual": actual}
        )
    return parts


def main(path):
    document = docx.Document(path)
    body = []
    for block in document.element.body.iterchildren():
        if block.tag == qn("w:p"):
            paragraph = docx.text.paragraph.Paragraph(block, document)
            body.append(
                {
                    "kind": "p",
                    "text": paragraph.text,
                    "style": paragraph.style.name if paragraph.style is not None else None,
                    "runs": [run_record(run) for run in paragraph.runs],
                    "pictures": len(block.findall(".//" + qn("w:drawing"))),
                }
            )
        elif block.tag == qn("w:tbl"):
            table = docx.table.Table(block, document)
            body.append(
                {
                    "kind": "tbl",
                    "rows": [[cell.text for cell in row.cells] for row in table.rows],
                    "shading": [[cell_shading(cell) for cell in row.cells] for row in table.rows],
                }
            )
    pictures = [
        {"width": shape.width / EMU_PER_PX, "height": shape.height / EMU_PER_PX}
        for shape in document.inline_shapes
    ]
    print(
        json.dumps(
            {"body": body, "pictures": pictures, "media": media_parts(document)},
            ensure_ascii=False,
        )
    )


if __name__ == "__main__":
    main(sys.argv[1])
