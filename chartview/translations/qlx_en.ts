<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>qlx::TChartSummary</name>
    <message>
        <source>图表</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>横轴 %1，从 %2 到 %3</source>
        <translation>X axis %1, from %2 to %3</translation>
    </message>
    <message>
        <source>纵轴 %1，从 %2 到 %3</source>
        <translation>Y axis %1, from %2 to %3</translation>
    </message>
    <message>
        <source>拟合线 %1：%2</source>
        <translation>Fitted curve %1: %2</translation>
    </message>
    <message>
        <source>%1：没有数据</source>
        <translation>%1: no data</translation>
    </message>
    <message>
        <source>%1：%2 个点，最小值 %3，最大值 %4，最后的值 %5</source>
        <translation>%1: %2 points, minimum %3, maximum %4, last value %5</translation>
    </message>
</context>
<context>
    <name>qlx::TFrame2DChart</name>
    <message>
        <source>指针</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>恢复缩放</source>
        <translation>Restore zoom</translation>
    </message>
    <message>
        <source>设置显示范围</source>
        <translation>Set the axis ranges</translation>
    </message>
    <message>
        <source>显示全部数据</source>
        <translation>Show all data</translation>
    </message>
    <message>
        <source>移动</source>
        <translation>Pan</translation>
    </message>
    <message>
        <source>左右移动</source>
        <translation>Move left and right</translation>
    </message>
    <message>
        <source>上下移动</source>
        <translation>Move up and down</translation>
    </message>
    <message>
        <source>交叉参考线</source>
        <translation>Cross-hair</translation>
    </message>
    <message>
        <source>选区</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>保存图像...</source>
        <translation>Save picture...</translation>
    </message>
    <message>
        <source>增加标记</source>
        <translation>Add a marker</translation>
    </message>
    <message>
        <source>删除标记</source>
        <translation>Delete the marker</translation>
    </message>
    <message>
        <source>删除数据点</source>
        <translation>Delete data points</translation>
    </message>
    <message>
        <source>手工绘图</source>
        <translation>Draw by hand</translation>
    </message>
    <message>
        <source>移动手工绘图线</source>
        <translation>Move a hand-drawn line</translation>
    </message>
    <message>
        <source>放缩手工绘图线</source>
        <translation>Scale a hand-drawn line</translation>
    </message>
    <message>
        <source>编辑手工绘图线</source>
        <translation>Edit a hand-drawn line</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>图线管理器...</source>
        <translation>Line manager...</translation>
    </message>
    <message>
        <source>显示工具栏</source>
        <translation>Show tool bar</translation>
    </message>
    <message>
        <source>显示状态栏</source>
        <translation>Show status bar</translation>
    </message>
    <message>
        <source>显示图例</source>
        <translation>Show legend</translation>
    </message>
    <message>
        <source>X轴置于上端</source>
        <translation>X axis at the top</translation>
    </message>
    <message>
        <source>图线管理器</source>
        <translation>Line manager</translation>
    </message>
    <message>
        <source>框选放大：拖出一个矩形，两个坐标轴都放大到它</source>
        <translation>Box zoom: drag a rectangle, both axes zoom to it</translation>
    </message>
    <message>
        <source>切线：显示鼠标附近数据点处的切线和斜率</source>
        <translation>Tangent: shows the tangent and slope at the data point nearest the mouse</translation>
    </message>
    <message>
        <source>斜率 %1 %2</source>
        <translation>Slope %1 %2</translation>
    </message>
    <message>
        <source>快照</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>预测</source>
        <translation>Prediction</translation>
    </message>
    <message>
        <source>删除预测曲线</source>
        <translation>Delete the prediction</translation>
    </message>
    <message>
        <source>朗读图线</source>
        <translation>Hear the line</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm2DChartController</name>
    <message>
        <source>曲线操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>平滑曲线</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>曲线设置</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>其他颜色...</source>
        <translation>Other colors...</translation>
    </message>
    <message>
        <source>数据点设置</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>属性设置</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>增加行</source>
        <translation>Add a row</translation>
    </message>
    <message>
        <source>插入行</source>
        <translation>Insert a row</translation>
    </message>
    <message>
        <source>删除行</source>
        <translation>Delete the row</translation>
    </message>
    <message>
        <source>保存数据</source>
        <translation>Save as a column</translation>
    </message>
    <message>
        <source>导出Excel...</source>
        <translation>Export to Excel...</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Enlarge the table</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Show the line tree</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data table</translation>
    </message>
    <message>
        <source>均方差:</source>
        <translation>Std. deviation:</translation>
    </message>
    <message>
        <source>均方差根:</source>
        <translation>Root of std. dev.:</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>数据线操作菜单</source>
        <translation>Line menu</translation>
    </message>
    <message>
        <source>直线拟合</source>
        <translation>Linear fit</translation>
    </message>
    <message>
        <source>抛物线拟合</source>
        <translation>Parabolic fit</translation>
    </message>
    <message>
        <source>多项式拟合</source>
        <translation>Polynomial fit</translation>
    </message>
    <message>
        <source>对数拟合</source>
        <translation>Logarithmic fit</translation>
    </message>
    <message>
        <source>倒数拟合</source>
        <translation>Reciprocal fit</translation>
    </message>
    <message>
        <source>双曲拟合</source>
        <translation>Hyperbolic fit</translation>
    </message>
    <message>
        <source>高斯拟合</source>
        <translation>Gaussian fit</translation>
    </message>
    <message>
        <source>指数拟合</source>
        <translation>Exponential fit</translation>
    </message>
    <message>
        <source>正弦拟合</source>
        <translation>Sine fit</translation>
    </message>
    <message>
        <source>余弦拟合</source>
        <translation>Cosine fit</translation>
    </message>
    <message>
        <source>积分</source>
        <translation>Integral</translation>
    </message>
    <message>
        <source>取消积分</source>
        <translation>Remove the integral</translation>
    </message>
    <message>
        <source>微分曲线</source>
        <translation>Differential curve</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>导数</source>
        <translation>Derivative</translation>
    </message>
    <message>
        <source>重叠显示</source>
        <translation>Overlay copy</translation>
    </message>
    <message>
        <source>删除数据</source>
        <translation>Delete data</translation>
    </message>
    <message>
        <source>删除曲线</source>
        <translation>Delete the line</translation>
    </message>
    <message>
        <source>自定义模型拟合...</source>
        <translation>Fit a model...</translation>
    </message>
    <message>
        <source>延长拟合线</source>
        <translation>Extend the fitted line</translation>
    </message>
    <message>
        <source>手动模型...</source>
        <translation>Manual model...</translation>
    </message>
    <message>
        <source>曲线改直...</source>
        <translation>Straighten...</translation>
    </message>
    <message>
        <source>残差图</source>
        <translation>Residuals</translation>
    </message>
    <message>
        <source>图例中显示拟合结果</source>
        <translation>Show the fit results in the legend</translation>
    </message>
</context>
<context>
    <name>qlx::TFrm2DLineAdd</name>
    <message>
        <source>图线编辑</source>
        <translation>Edit lines</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>X轴</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Y轴</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>其它颜色...</source>
        <translation>Other colors...</translation>
    </message>
    <message>
        <source>显示线</source>
        <translation>&amp;Show line</translation>
    </message>
    <message>
        <source>显示点</source>
        <translation>Show &amp;points</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <source>[无数据]</source>
        <translation>[no data]</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmLineList</name>
    <message>
        <source>曲线选择</source>
        <translation>Choose lines</translation>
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
    <name>qlx::TFrmManualModel</name>
    <message>
        <source>手动模型</source>
        <translation>Manual model</translation>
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
        <source>模型 y =</source>
        <translation>Model y =</translation>
    </message>
    <message>
        <source>拖动滑块或键入系数，图上的模型线随之移动。</source>
        <translation>Drag a slider or type a coefficient: the model line on the graph moves with it.</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmMarkerEditor</name>
    <message>
        <source>标记信息</source>
        <translation>Marker text</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Marker</translation>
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
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmModelFit</name>
    <message>
        <source>自定义模型拟合</source>
        <translation>Fit a model</translation>
    </message>
    <message>
        <source>系数</source>
        <translation>Coefficient</translation>
    </message>
    <message>
        <source>初值</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>拟合值</source>
        <translation>Fitted</translation>
    </message>
    <message>
        <source>标准不确定度</source>
        <translation>Std. uncertainty</translation>
    </message>
    <message>
        <source>估计初值</source>
        <translation>&amp;Guess starts</translation>
    </message>
    <message>
        <source>拟合</source>
        <translation>&amp;Fit</translation>
    </message>
    <message>
        <source>复制结果</source>
        <translation>&amp;Copy results</translation>
    </message>
    <message>
        <source>拟合结果</source>
        <translation>Fit results</translation>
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
        <source>模型 y =</source>
        <translation>Model y =</translation>
    </message>
    <message>
        <source>用 x 和任意系数名书写，函数同公式列，例如 A*exp(-k*x) + C</source>
        <translation>Write it with x and any coefficient names, with the functions of formula columns, e.g. A*exp(-k*x) + C</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmSaveGridCol</name>
    <message>
        <source>列选择</source>
        <translation>Save as a column</translation>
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
        <source>选择需要存的数据列</source>
        <translation>Table column to save</translation>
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
        <source>变量名</source>
        <translation>Variable name</translation>
    </message>
    <message>
        <source>选择同步变量</source>
        <translation>Synchronise with the variable</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmStraighten</name>
    <message>
        <source>曲线改直</source>
        <translation>Straighten a curve</translation>
    </message>
    <message>
        <source>变换 y：%1</source>
        <translation>&amp;Transform y: %1</translation>
    </message>
    <message>
        <source>变换 x：%1</source>
        <translation>Transform &amp;x: %1</translation>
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
        <source>变换</source>
        <translation>T&amp;ransform</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>&amp;Formula</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>&amp;Name</translation>
    </message>
    <message>
        <source>变量名</source>
        <translation>&amp;Variable name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>&amp;Unit</translation>
    </message>
    <message>
        <source>新列按公式计算，与另一坐标一起画出，并作直线拟合。</source>
        <translation>The new column is calculated from the formula, plotted against the other coordinate and fitted with a straight line.</translation>
    </message>
    <message>
        <source>公式...</source>
        <translation>Formula...</translation>
    </message>
    <message>
        <source>单位：由公式推得，为纯数。</source>
        <translation>Unit: worked out from the formula; a pure number.</translation>
    </message>
    <message>
        <source>单位：由公式推得。</source>
        <translation>Unit: worked out from the formula.</translation>
    </message>
    <message>
        <source>单位无法由公式推得，请填写。</source>
        <translation>The unit cannot be worked out from the formula; please type it.</translation>
    </message>
</context>
<context>
    <name>qlx::TFrmXYRange</name>
    <message>
        <source>坐标轴设置</source>
        <translation>Axis ranges</translation>
    </message>
    <message>
        <source>X轴最小值:</source>
        <translation>X minimum:</translation>
    </message>
    <message>
        <source>X轴最大值:</source>
        <translation>X maximum:</translation>
    </message>
    <message>
        <source>Y轴最小值:</source>
        <translation>Y minimum:</translation>
    </message>
    <message>
        <source>Y轴最大值:</source>
        <translation>Y maximum:</translation>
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
    <name>qlx::TResidualChart</name>
    <message>
        <source>残差</source>
        <translation>Residuals</translation>
    </message>
</context>
<context>
    <name>qlx::TSeriesTableModel</name>
    <message>
        <source>“%1”不是有效的数值。</source>
        <translation>&apos;%1&apos; is not a valid number.</translation>
    </message>
</context>
</TS>
