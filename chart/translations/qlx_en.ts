<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>qlx::RtMsg</name>
    <message>
        <source>不支持这种坐标轴刻度。</source>
        <translation>This axis scaling is not supported.</translation>
    </message>
    <message>
        <source>数据不足！</source>
        <translation>Not enough data!</translation>
    </message>
    <message>
        <source>Cholesky 分解：矩阵不是方阵！</source>
        <translation>Cholesky decomposition: the matrix is not square!</translation>
    </message>
    <message>
        <source>Cholesky 分解（[0,0]）：矩阵不是正定矩阵！</source>
        <translation>Cholesky decomposition ([0,0]): the matrix is not positive definite!</translation>
    </message>
    <message>
        <source>Cholesky 分解（[i,i]）：矩阵不是正定矩阵！</source>
        <translation>Cholesky decomposition ([i,i]): the matrix is not positive definite!</translation>
    </message>
    <message>
        <source>读取整数时出错。</source>
        <translation>Error while reading a whole number.</translation>
    </message>
    <message>
        <source>读取浮点数时出错。</source>
        <translation>Error while reading a number.</translation>
    </message>
    <message>
        <source>倒数无定义！</source>
        <translation>The reciprocal is undefined!</translation>
    </message>
    <message>
        <source>单纯形拟合：未设置阶数！</source>
        <translation>Simplex fit: no order set!</translation>
    </message>
    <message>
        <source>单纯形拟合：未设置迭代次数！</source>
        <translation>Simplex fit: no number of iterations set!</translation>
    </message>
    <message>
        <source>拟合线：未定义拟合函数。</source>
        <translation>Fitted line: no fitting function defined.</translation>
    </message>
    <message>
        <source>矩阵：对角线维数必须为正！</source>
        <translation>Matrix: the diagonal dimensions must be positive!</translation>
    </message>
    <message>
        <source>拟合线：阶数不大于 0。</source>
        <translation>Fitted line: the order must be above 0.</translation>
    </message>
    <message>
        <source>索引 i=%1 超出范围。</source>
        <translation>Index i=%1 is out of range.</translation>
    </message>
    <message>
        <source>计算失败。</source>
        <translation>The calculation failed.</translation>
    </message>
</context>
<context>
    <name>qlx::TRtColorPickCombo</name>
    <message>
        <source>其他颜色(&amp;O)...</source>
        <translation>&amp;Other colors...</translation>
    </message>
</context>
<context>
    <name>qlx::TRtColorPickerForm</name>
    <message>
        <source>活动边框</source>
        <translation>Active Border</translation>
    </message>
    <message>
        <source>活动标题栏</source>
        <translation>Active Caption</translation>
    </message>
    <message>
        <source>应用程序工作区</source>
        <translation>Application Workspace</translation>
    </message>
    <message>
        <source>桌面背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>按钮表面</source>
        <translation>Button Face</translation>
    </message>
    <message>
        <source>按钮高光</source>
        <translation>Button Highlight</translation>
    </message>
    <message>
        <source>按钮阴影</source>
        <translation>Button Shadow</translation>
    </message>
    <message>
        <source>按钮文字</source>
        <translation>ButtonText</translation>
    </message>
    <message>
        <source>标题文字</source>
        <translation>Caption Text</translation>
    </message>
    <message>
        <source>活动标题栏渐变色</source>
        <translation>Gradient active Caption</translation>
    </message>
    <message>
        <source>非活动标题栏渐变色</source>
        <translation>Gradient inactive Caption</translation>
    </message>
    <message>
        <source>灰色文字</source>
        <translation>Gray Text</translation>
    </message>
    <message>
        <source>选中项背景</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>选中项文字</source>
        <translation>Highlight Text</translation>
    </message>
    <message>
        <source>非活动边框</source>
        <translation>Inactive Border</translation>
    </message>
    <message>
        <source>非活动标题栏</source>
        <translation>Inactive Caption</translation>
    </message>
    <message>
        <source>非活动标题文字</source>
        <translation>Inactive Caption Text</translation>
    </message>
    <message>
        <source>提示背景</source>
        <translation>Info Back</translation>
    </message>
    <message>
        <source>提示文字</source>
        <translation>Info Text</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>菜单文字</source>
        <translation>Menu Text</translation>
    </message>
    <message>
        <source>滚动条</source>
        <translation>Scroll Bar</translation>
    </message>
    <message>
        <source>三维阴影</source>
        <translation>3D Shadow</translation>
    </message>
    <message>
        <source>三维亮色</source>
        <translation>3D Light</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>窗口边框</source>
        <translation>Window Frame</translation>
    </message>
    <message>
        <source>窗口文字</source>
        <translation>Window Text</translation>
    </message>
    <message>
        <source>自定义颜色，取自标准颜色对话框</source>
        <translation>Custom Color, from standard Windows Color Dialogue</translation>
    </message>
    <message>
        <source>打开标准颜色对话框</source>
        <translation>Open standard Windows Color Dialogue</translation>
    </message>
</context>
</TS>
