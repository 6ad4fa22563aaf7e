<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>qlx::TFMain</name>
    <message>
        <source>导出向导</source>
        <translation>Export Wizard</translation>
    </message>
    <message>
        <source>实验数据导出工具</source>
        <translation>Experiment Data Export Tool</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
