#!/usr/bin/env python3
"""A class set whose sections never clash, as a CSV for `classplan import`.

all_fit_csv.py CLASSES TWO: CLASSES compulsory classes, the first TWO of them
with two sections and the others with one, every section in its own ten
minutes of the week: 2**TWO compatible schedules. 50 20 gives 1,048,576
schedules of 50 classes.
"""
import sys

n=int(sys.argv[1]); two=int(sys.argv[2])
days=['M','TU','W','TH','F','SA','SU']
print("code,name,credits,must,section,start,end,days,schedule")
idx=0
for k in range(n):
    for s in range(2 if k<two else 1):
        d=days[idx%7]; slot=idx//7
        m=6*60+slot*15
        st=f"{m//60:02d}:{m%60:02d}"; e=m+10; en=f"{e//60:02d}:{e%60:02d}"
        print(f"C{k:02d},Class number {k},3,Y,{s+1:02d},{st},{en},{d},ROOM {idx}")
        idx+=1
