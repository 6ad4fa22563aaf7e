<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>qlx::TClassViewShare</name>
    <message>
        <source>无法在端口 %1 上开始分享：端口可能已被占用。</source>
        <translation>Cannot start sharing on port %1: the port may be in use.</translation>
    </message>
    <message>
        <source>课堂观看：%1</source>
        <translation>Class view: %1</translation>
    </message>
</context>
<context>
    <name>qlx::TCompassGauge</name>
    <message>
        <source>北</source>
        <translation>N</translation>
    </message>
    <message>
        <source>东</source>
        <translation>E</translation>
    </message>
    <message>
        <source>南</source>
        <translation>S</translation>
    </message>
    <message>
        <source>西</source>
        <translation>W</translation>
    </message>
</context>
<context>
    <name>qlx::TExpWindowParts</name>
    <message>
        <source>转动设置(&amp;R)</source>
        <translation>&amp;Rotation</translation>
    </message>
    <message>
        <source>光电门、滴定设置(&amp;G)</source>
        <translation>Photo&amp;gates, drops</translation>
    </message>
    <message>
        <source>传感器校准(&amp;C)</source>
        <translation>&amp;Calibrate</translation>
    </message>
    <message>
        <source>触发设置(&amp;I)</source>
        <translation>Tr&amp;igger</translation>
    </message>
    <message>
        <source>实验指导</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>实验报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>快速实验</source>
        <translation>Quick start</translation>
    </message>
    <message>
        <source>新建活页夹</source>
        <translation>New page</translation>
    </message>
    <message>
        <source>删除活页夹(&amp;D)</source>
        <translation>&amp;Delete page</translation>
    </message>
    <message>
        <source>增加线</source>
        <translation>Add line</translation>
    </message>
    <message>
        <source>公式编辑</source>
        <translation>Formulas</translation>
    </message>
    <message>
        <source>变量编辑</source>
        <translation>Variables</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>手动采集</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>保存实验</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>回放模式</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>时间(&amp;T)</source>
        <translation>&amp;Time</translation>
    </message>
    <message>
        <source>点数(&amp;P)</source>
        <translation>&amp;Points</translation>
    </message>
    <message>
        <source>间隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>采集模式</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>标题栏</source>
        <translation>Title bar</translation>
    </message>
    <message>
        <source>传感器</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>操作栏</source>
        <translation>Control bar</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>重新排列</source>
        <translation>Rearrange</translation>
    </message>
    <message>
        <source>各次数据(&amp;U)</source>
        <translation>R&amp;uns</translation>
    </message>
    <message>
        <source>分享到课堂</source>
        <translation>Share with the class</translation>
    </message>
    <message>
        <source>预测(&amp;E)</source>
        <translation>Pr&amp;edict</translation>
    </message>
    <message>
        <source>开始之前，用鼠标在图表上画出你预测的曲线</source>
        <translation>Before the start, draw the curve you expect on the chart with the mouse</translation>
    </message>
    <message>
        <source>投影模式</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>图表和仪表占满屏幕，字和线放大，便于全班看清；按 Esc 或再按一次退出</source>
        <translation>Charts and meters fill the screen with large text and lines, for the whole class to see; Esc or a second press leaves</translation>
    </message>
    <message>
        <source>输入值采样(&amp;Y)</source>
        <translation>T&amp;yped values</translation>
    </message>
</context>
<context>
    <name>qlx::TFGridViewForm</name>
    <message>
        <source>数据列选择...</source>
        <translation>Choose columns...</translation>
    </message>
    <message>
        <source>保存为Excel...</source>
        <translation>Save for Excel...</translation>
    </message>
    <message>
        <source>公式编辑</source>
        <translation>Formula editor</translation>
    </message>
    <message>
        <source>增加变量</source>
        <translation>Add variable</translation>
    </message>
    <message>
        <source>删除变量</source>
        <translation>Delete variables</translation>
    </message>
    <message>
        <source>保存为CSV...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>保存为文本(TAB 分隔)...</source>
        <translation>Save as text (TAB-separated)...</translation>
    </message>
    <message>
        <source>小数点(.)，逗号(,)分隔</source>
        <translation>Decimal point (.), comma (,) between fields</translation>
    </message>
    <message>
        <source>小数逗号(,)，分号(;)分隔</source>
        <translation>Decimal comma (,), semicolon (;) between fields</translation>
    </message>
    <message>
        <source>保存为文本...</source>
        <translation>Save as text...</translation>
    </message>
    <message>
        <source>TAB 分隔的文本 (*.txt)</source>
        <translation>TAB-separated text (*.txt)</translation>
    </message>
    <message>
        <source>Excel 工作簿 (*.xlsx)</source>
        <translation>Excel workbook (*.xlsx)</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutCapturePanel</name>
    <message>
        <source>视频采集</source>
        <translation>Video capture</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>回放</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>采集</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>AVI Files(*.avi)</source>
        <translation>AVI files (*.avi)</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutImagePanel</name>
    <message>
        <source>All (*.jpg *.bmp);;JPEG Image File (*.jpg);;Bitmaps (*.bmp)</source>
        <translation>All pictures (*.jpg *.bmp);;JPEG images (*.jpg);;Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open picture</translation>
    </message>
</context>
<context>
    <name>qlx::TFLayoutVideoPanel</name>
    <message>
        <source>All Movies (*.avi *.asf *.wmv *.mpg *.dat *.mov);;AVI Files(*.avi);;Windows Media Files(*.asf *.wmv);;Mpeg Files(*.mpg);;Video CD Files(*.dat);;Quick Time Files(*.mov);;All Files(*)</source>
        <translation>All videos (*.avi *.asf *.wmv *.mpg *.dat *.mov);;AVI files (*.avi);;Windows Media files (*.asf *.wmv);;MPEG files (*.mpg);;Video CD files (*.dat);;QuickTime files (*.mov);;All files (*)</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm1DView</name>
    <message>
        <source>数字方式</source>
        <translation>Digital</translation>
    </message>
    <message>
        <source>仪表方式</source>
        <translation>Dial</translation>
    </message>
    <message>
        <source>柱图方式</source>
        <translation>Bar</translation>
    </message>
    <message>
        <source>图形方式</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>仪表</source>
        <translation>Meter</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmAppConfig</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>RS-232 / 无线</source>
        <translation>RS-232 / Radio</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>采集器选择</source>
        <translation>&amp;Data logger</translation>
    </message>
    <message>
        <source>语言选择</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>界面选择</source>
        <translation>&amp;Appearance</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>高对比度</source>
        <translation>High contrast</translation>
    </message>
    <message>
        <source>配色主题</source>
        <translation>Colour theme</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmCustomGrid</name>
    <message>
        <source>列选择</source>
        <translation>Choose columns</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>&amp;Select all</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmDoSave</name>
    <message>
        <source>保存实验</source>
        <translation>Save experiment</translation>
    </message>
    <message>
        <source>实验一</source>
        <translation>Experiment 1</translation>
    </message>
    <message>
        <source>保存为实验模板（只保存实验设置，不保存实验数据。）</source>
        <translation>&amp;Save as a template (settings only, without the data)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>实验名称</source>
        <translation>Experiment name</translation>
    </message>
    <message>
        <source>实验指导</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>Microsoft Word File(*.Doc *.doc *.DOC)</source>
        <translation>Microsoft Word documents (*.Doc *.doc *.DOC)</translation>
    </message>
    <message>
        <source>实验文件(*.vkp)</source>
        <translation>Experiment files (*.vkp)</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>&amp;Browse...</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmEquation</name>
    <message>
        <source>公式编辑</source>
        <translation>Formula editor</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>增量</source>
        <translation>Increment</translation>
    </message>
    <message>
        <source>变量</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>&amp;Type</translation>
    </message>
    <message>
        <source>同步变量</source>
        <translation>&amp;Synchronise with</translation>
    </message>
    <message>
        <source>初始值</source>
        <translation>&amp;Initial value</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>在图中显示</source>
        <translation>S&amp;how in the chart</translation>
    </message>
    <message>
        <source>把选中的列作为一条新线画进图表</source>
        <translation>Draw the selected column as a new line in the chart</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGdmAB</name>
    <message>
        <source>选择</source>
        <translation>Photogates</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>光电门 A</source>
        <translation>&amp;Photogate A</translation>
    </message>
    <message>
        <source>光电门 B</source>
        <translation>Photogate &amp;B</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGdmConfig</name>
    <message>
        <source>光电门、滴定设置</source>
        <translation>Photogates and drop counter</translation>
    </message>
    <message>
        <source>选择实验类型</source>
        <translation>Kind of experiment</translation>
    </message>
    <message>
        <source>选择测量方式</source>
        <translation>Way of measuring</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>&amp;Next &gt;</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>选择被测物理量</source>
        <translation>Quantity to measure</translation>
    </message>
    <message>
        <source>选择挡光片类型</source>
        <translation>Kind of shade</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>&lt; &amp;Back</translation>
    </message>
    <message>
        <source>光电门传感器、滴定传感器触发采集</source>
        <translation>&amp;Photogates and drop counters start the recording</translation>
    </message>
    <message>
        <source>同一光电门数据时间同步</source>
        <translation>&amp;One time base for the data of one photogate</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>&amp;Finish</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGrid</name>
    <message>
        <source>变量编辑</source>
        <translation>Variable editor</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmGridCol</name>
    <message>
        <source>名称</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Unit</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Variable name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmRuns</name>
    <message>
        <source>各次数据</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>勾选的数据显示在图表中；双击可重命名。</source>
        <translation>Ticked runs are drawn on the chart; double-click to rename.</translation>
    </message>
    <message>
        <source>每次采集的数据都自动保留</source>
        <translation>&amp;Keep every run automatically</translation>
    </message>
    <message>
        <source>保留本次数据</source>
        <translation>Keep &amp;this run</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>数据名称：</source>
        <translation>Name of the run:</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmStatus</name>
    <message>
        <source>进度提示栏</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTextEncoding</name>
    <message>
        <source>文本编码</source>
        <translation>Text encoding</translation>
    </message>
    <message>
        <source>无法确定这个文件的文本编码。请选择一种编码，使下面的文字显示正确：</source>
        <translation>The text encoding of this file cannot be told for sure. Choose the encoding in which the text below reads right:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>UTF-8 (Unicode)</source>
        <translation>UTF-8 (Unicode)</translation>
    </message>
    <message>
        <source>UTF-16 LE (Unicode, Windows)</source>
        <translation>UTF-16 LE (Unicode, Windows)</translation>
    </message>
    <message>
        <source>UTF-16 BE (Unicode)</source>
        <translation>UTF-16 BE (Unicode)</translation>
    </message>
    <message>
        <source>GB18030 (简体中文)</source>
        <translation>GB18030 (Simplified Chinese)</translation>
    </message>
    <message>
        <source>Windows-1251 (西里尔文)</source>
        <translation>Windows-1251 (Cyrillic)</translation>
    </message>
    <message>
        <source>Latin-1 (西欧)</source>
        <translation>Latin-1 (Western European)</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTriggerEdit</name>
    <message>
        <source>触发设置</source>
        <translation>Trigger</translation>
    </message>
    <message>
        <source>无触发</source>
        <translation>&amp;No trigger</translation>
    </message>
    <message>
        <source>传感器触发</source>
        <translation>&amp;Sensor trigger</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>&amp;Channel</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>C&amp;ondition</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>触发前采到的点放在零时刻之前；0 表示从触发时刻开始记录。</source>
        <translation>Points sampled before the trigger are placed before time zero; 0 records from the trigger on.</translation>
    </message>
    <message>
        <source>个点</source>
        <translation>points</translation>
    </message>
    <message>
        <source>触发前保留</source>
        <translation>&amp;Keep before trigger</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTypedSampling</name>
    <message>
        <source>每次按“保留”（或 Enter 键）时，记录传感器当前的读数，并输入一个数值（如体积、距离、滴数）。输入的数值默认作为图表的横轴。</source>
        <translation>Each time you press “Keep” (or Enter), the sensors’ current readings are recorded and you type a value (a volume, a distance, a number of drops). The typed values are the chart’s horizontal axis by default.</translation>
    </message>
    <message>
        <source>输入值的名称</source>
        <translation>&amp;Name of the typed value</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Unit</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>不再输入数值</source>
        <translation>&amp;Stop typing values</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入数值的名称。</source>
        <translation>Please enter a name for the value.</translation>
    </message>
    <message>
        <source>保留</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>输入值采样</source>
        <translation>Typed values</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmTypedValue</name>
    <message>
        <source>第 %1 个点</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>输入数值后按 Enter 确认。</source>
        <translation>Type the value and press Enter.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmVariable</name>
    <message>
        <source>公式编辑</source>
        <translation>Formula editor</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Variable name</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Unit</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmZDConfig</name>
    <message>
        <source>转动设置</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>选择类型</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>选择被测物理量</source>
        <translation>Quantities to measure</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>滑轮半径</source>
        <translation>Pulley radius</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
</context>
<context>
    <name>qlx::TLayoutPages</name>
    <message>
        <source>置顶</source>
        <translation>Bring to front</translation>
    </message>
    <message>
        <source>置底</source>
        <translation>Send to back</translation>
    </message>
    <message>
        <source>打开图片</source>
        <translation>Open picture</translation>
    </message>
</context>
<context>
    <name>qlx::TMainTitleBar</name>
    <message>
        <source>双击修改实验名称</source>
        <translation>Double-click to rename the experiment</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>qlx::TNormalViewBar</name>
    <message>
        <source>视频采集</source>
        <translation>Video capture</translation>
    </message>
</context>
<context>
    <name>qlx::TRecentBar</name>
    <message>
        <source>近期实验</source>
        <translation>Recent experiments</translation>
    </message>
</context>
<context>
    <name>qlx::TTemplatePicker</name>
    <message>
        <source>模板选择</source>
        <translation>Choose a template</translation>
    </message>
    <message>
        <source>预设模板</source>
        <translation>Preset templates</translation>
    </message>
    <message>
        <source>自定义模板</source>
        <translation>Custom templates</translation>
    </message>
    <message>
        <source>单图</source>
        <translation>One graph</translation>
    </message>
    <message>
        <source>左右两图</source>
        <translation>Side by side</translation>
    </message>
    <message>
        <source>上下两图</source>
        <translation>Stacked</translation>
    </message>
    <message>
        <source>图线与仪表</source>
        <translation>Graph, meters</translation>
    </message>
    <message>
        <source>四个数字显示</source>
        <translation>Four displays</translation>
    </message>
    <message>
        <source>表格与图线</source>
        <translation>Table, graph</translation>
    </message>
    <message>
        <source>自由布局</source>
        <translation>Free layout</translation>
    </message>
</context>
<context>
    <name>qlx::TUserGuideWindow</name>
    <message>
        <source>用户指南</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>后退</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>前进</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>qlx::TfClassViewCode</name>
    <message>
        <source>分享到课堂</source>
        <translation>Share with the class</translation>
    </message>
    <message>
        <source>用手机、平板或电脑扫描二维码，或在浏览器中输入下面的地址（同一网络内）：</source>
        <translation>Scan the QR code with a phone, tablet or computer, or type the address below into a browser (on the same network):</translation>
    </message>
    <message>
        <source>停止分享</source>
        <translation>&amp;Stop sharing</translation>
    </message>
    <message>
        <source>正在观看的设备：%1</source>
        <translation>Devices following: %1</translation>
    </message>
</context>
<context>
    <name>qlx::TfMain</name>
    <message>
        <source>新建实验</source>
        <translation>&amp;New experiment</translation>
    </message>
    <message>
        <source>打开实验</source>
        <translation>&amp;Open experiment</translation>
    </message>
    <message>
        <source>结束实验</source>
        <translation>&amp;End experiment</translation>
    </message>
    <message>
        <source>导入实验文件</source>
        <translation>&amp;Import experiment file</translation>
    </message>
    <message>
        <source>导出实验文件</source>
        <translation>Ex&amp;port experiment files</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>&amp;Calibration</translation>
    </message>
    <message>
        <source>环境参数</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>关于?</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>CCD光分布</source>
        <translation>CCD light distribution</translation>
    </message>
    <message>
        <source>声音软件</source>
        <translation>Sound program</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>传感器</source>
        <translation>&amp;Sensors</translation>
    </message>
    <message>
        <source>操作栏</source>
        <translation>&amp;Control bar</translation>
    </message>
    <message>
        <source>全部显示</source>
        <translation>Show &amp;all</translation>
    </message>
    <message>
        <source>全部隐藏</source>
        <translation>&amp;Hide all</translation>
    </message>
    <message>
        <source>双击修改实验名称</source>
        <translation>Double-click to rename the experiment</translation>
    </message>
    <message>
        <source>导出实验文件(*.zqv *.swr)</source>
        <translation>Exported experiment files (*.zqv *.swr)</translation>
    </message>
    <message>
        <source>导入CSV数据</source>
        <translation>Import &amp;CSV data</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>用户指南</source>
        <translation>&amp;User guide</translation>
    </message>
    <message>
        <source>实验文件(*.vkp)</source>
        <translation>Experiment files (*.vkp)</translation>
    </message>
</context>
<context>
    <name>qlx::TfReportEditor</name>
    <message>
        <source>Rich Text Files (*.RTF *.rtf)</source>
        <translation>Rich Text files (*.RTF *.rtf)</translation>
    </message>
    <message>
        <source>All (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmaps (*.bmp);;JPEG Image File (*.jpg *.jpeg);;GIF Image (*.gif)</source>
        <translation>All pictures (*.bmp *.jpg *.jpeg *.gif *.png);;Bitmaps (*.bmp);;JPEG images (*.jpg *.jpeg);;GIF images (*.gif)</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>项目符号</source>
        <translation>Bullets</translation>
    </message>
    <message>
        <source>上标</source>
        <translation>Superscript</translation>
    </message>
    <message>
        <source>下标</source>
        <translation>Subscript</translation>
    </message>
    <message>
        <source>插入对象</source>
        <translation>Insert object</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert picture</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>取消</source>
        <comment>undo</comment>
        <translation>Undo</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>左对齐</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>右对齐</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>两端对齐</source>
        <translation>Justify</translation>
    </message>
</context>
<context>
    <name>qlx::TfWelcome</name>
    <message>
        <source>欢迎界面</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>传感器数据采集与分析</source>
        <translation>Sensor data acquisition and analysis</translation>
    </message>
</context>
</TS>
